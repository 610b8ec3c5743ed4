// For the tests that need a simulated efun.

int simul_double(int n) {
    return 2 * n;
}

string simul_origin() {
    return origin();
}
