#pragma once

namespace Tandor::KestDiff {

// Runs the eight built-in cases; false when any of them fails or throws.
bool SelfTest();

// The cases. Each throws RunError when the engine's result differs from the expected one.
void testStrings1();
void testStrings2();
void testStrings3();
void testStrings4();
void testLongArray();
void testRepeated();
void testReallyBig();
void testBlanks();

} // namespace Tandor::KestDiff
