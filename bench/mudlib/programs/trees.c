// Building and dropping trees of small arrays.

mixed *build(int depth) {
    if (depth == 0) return ({ 0, 0 });
    return ({ build(depth - 1), build(depth - 1) });
}

// A zero marks a leaf, so depth 10 counts 2,047 arrays.
int count(mixed *tree) {
    if (!tree[0]) return 1;
    return 1 + count(tree[0]) + count(tree[1]);
}

int run(int size) {
    // Stays allocated while the smaller trees come and go.
    mixed *long_lived = build(14);
    int total;

    for (int round = 0; round < 10 * size; round++) total += count(build(10));
    return total + count(long_lived);
}
