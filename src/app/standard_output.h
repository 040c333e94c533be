#pragma once

// Whether everything written to stdout has reached it. If not, says so on
// stderr in one line that begins with `program`; `failure` is the errno of a
// write already seen to fail, if any.
bool StandardOutputWritten(const char* program, int failure = 0);
