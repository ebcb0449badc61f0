// The test programs' precompiled header is built for this file's target (tests/CMakeLists.txt);
// the file itself holds nothing.
