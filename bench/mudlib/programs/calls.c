// Recursive calls.

int fibonacci(int n) {
    if (n < 2) return n;
    return fibonacci(n - 1) + fibonacci(n - 2);
}

int takeuchi(int x, int y, int z) {
    if (y >= x) return z;
    return takeuchi(takeuchi(x - 1, y, z), takeuchi(y - 1, z, x), takeuchi(z - 1, x, y));
}

int run(int size) {
    int total;

    // Each round adds 28,657 + 7 = 28,664, so a size of 60 gives 1,719,840.
    for (int round = 0; round < size; round++) total += fibonacci(23) + takeuchi(18, 12, 6);
    return total;
}
