// Building, splitting and formatting strings.

int run(int size) {
    int total;

    for (int round = 0; round < 100 * size; round++) {
        string line = "";
        string *cells = ({});

        for (int i = 0; i < 50; i++) line += "word" + (i + round) + " ";
        foreach (string word in explode(line, " ")) {
            // A cell is 12 + 1 + 5 = 18 characters wide. The capitals are what the replacement
            // below looks for; it adds one character.
            cells += ({ sprintf("%-12s|%5d", upper_case(word), strlen(word)) });
        }
        total += strlen(replace_string(implode(cells, "\n"), "WORD", "item:"));
    }
    return total;
}
