// Sanitizer defaults linked into every test binary: leaks inside Qt and the
// libraries it loads are not ours; any undefined behaviour fails the test.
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

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}  // extern "C"
