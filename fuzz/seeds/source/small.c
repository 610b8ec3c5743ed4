/* Adds two values of any type; the builder's call makes it 1 + "two". */
mixed run(mixed a, mixed b) { return a + b; }
