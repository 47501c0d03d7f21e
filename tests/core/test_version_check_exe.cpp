// A tiny executable; the build gives it a version note or none.
int main() { return 0; }
