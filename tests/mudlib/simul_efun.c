// One simulated efun, for the tests that need one.
int simul_double(int n) {
    return 2 * n;
}
