/* Hands back its first argument, so that generated programs have a simulated efun to call. */
mixed simul_same(mixed *values...) {
    return values[0];
}
