# Sanitizer settings shared by the sanitizer test run and the fuzzers; sourced.
# Every report stops the process with a stack trace, so it fails the test or
# the fuzz run that made it. Leaks are checked; tests/lsan.supp says which
# libraries' own allocations are exempt and why.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/lsan.supp:print_suppressions=0"
