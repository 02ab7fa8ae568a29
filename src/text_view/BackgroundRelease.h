#pragma once

#include <QThreadPool>
#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <utility>

namespace Tandor {

// Objects this big (units of a text, bytes of a file) are freed in the background.
constexpr qsizetype backgroundReleaseSize = 1024 * 1024;

// Frees `object` (a text store, a file's bytes, a finished load) on a thread of the global pool,
// so that the user-interface thread does not spend the time freeing its memory takes: tens of
// milliseconds for a gigabyte, every chunk freed and its pages given back. Nothing may use the
// object afterwards; copies that share its data (a store's chunks, a byte array's bytes) are
// counted atomically and stay valid.
template<typename T> void releaseInBackground(T &&object)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(object));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace Tandor
