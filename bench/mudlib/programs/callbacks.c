// map, filter and sort with function pointers.

int run(int size) {
    int *numbers = allocate(2000);
    int total;

    for (int i = 0; i < 2000; i++) numbers[i] = i;
    for (int round = 0; round < 5 * size; round++) {
        // `round` arrives as $2, so each round works on different numbers.
        int *scattered = map(numbers, (: ($1 * 7919 + $2) % 10007 :), round);
        int *chosen = filter(scattered, (: $1 % 3 != 0 :));
        // Sorts downwards, which makes sorted[0] the largest number that passed the filter.
        int *sorted = sort_array(chosen, (: $2 - $1 :));

        total += sorted[0] + sorted[100] + sizeof(sorted);
    }
    return total;
}
