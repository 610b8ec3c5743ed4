// Filling, reading and emptying mappings with string keys.

int run(int size) {
    string *names = allocate(5000);
    int total;

    for (int i = 0; i < 5000; i++) names[i] = "item " + i * 7;
    for (int round = 0; round < 5 * size; round++) {
        mapping stock = ([]);

        for (int i = 0; i < 5000; i++) stock[names[i]] = i % 10;
        foreach (string name in names) stock[name] += 1;
        // The counts are now 1 to 10, so only a missing key reads as 0. Just the multiples of 7
        // are present, 0 to 994, which adds 143 a round.
        for (int i = 0; i < 1000; i++) {
            if (stock["item " + i]) total++;
        }
        foreach (string name, int count in stock) total += count;
        foreach (string name in names) map_delete(stock, name);
    }
    return total;
}
