#pragma once

#include <QString>

#include <array>

namespace Tandor {

// The credits of the Copyright window. Stored texts separate their lines with a single CR.
namespace Credits {

struct Credit
{
    // Three lines: the heading, the credited party's name with an address, a web address.
    QString heading;
    // A name followed by an address in angle brackets; a mail link sends to the whole line.
    QString mail;
    QString web;
};

// (1) the first version of the diff algorithm's code, (2) the port this program's diff engine
// derives from, (3) this version.
const std::array<Credit, 3> &all();

// What the diff code does and what it is based on.
QString aboutTheCode();

// A note by the maker of this version.
QString makersNote();

} // namespace Credits

} // namespace Tandor
