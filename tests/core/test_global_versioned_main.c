/* Carries a version note (see tests/core/CMakeLists.txt); never run. */
int main(void) { return 0; }
