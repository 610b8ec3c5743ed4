// Integer loops with branches: the longest Collatz chain below a limit, and a count of primes.

int run(int size) {
    int total;

    for (int round = 0; round < size; round++) {
        int longest = 0;

        for (int start = 1; start < 2000; start++) {
            int n = start;
            int steps = 0;

            while (n != 1) {
                if (n % 2 == 0) {
                    n = n / 2;
                } else {
                    n = 3 * n + 1;
                }
                steps++;
            }
            if (steps > longest) longest = steps;
        }
        for (int n = 2; n < 10000; n++) {
            int divisor = 2;

            while (divisor * divisor <= n && n % divisor != 0) divisor++;
            if (divisor * divisor > n) total++;
        }
        total += longest;
    }
    return total;
}
