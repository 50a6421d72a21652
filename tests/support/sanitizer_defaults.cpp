// Sanitizer defaults linked into every test binary: leaks inside Qt and the
// libraries it loads are not ours, nor are loaded libraries' thread-local
// blocks scanned; any undefined behaviour fails the test.
extern "C" {

const char* __lsan_default_suppressions()
{
    return "leak:libQt6\n"
           "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libglib-2.0\n"
           "leak:libcrypto\n"
           "leak:libssl\n"
           "leak:libqopensslbackend\n";
}

// The leak checker's guess at the layout of a loaded library's thread-local
// block reads a made-up header when the block happens to start 16 bytes
// into a page, and its scan then crashes the test at exit; without the
// guess those blocks are simply not scanned.
const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}  // extern "C"
