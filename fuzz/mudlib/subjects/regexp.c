// The first line is a pattern, and the rest is the text.

string run(string input) {
    string pattern = input, text = "";
    int matches;

    sscanf(input, "%s\n%s", pattern, text);
    matches = regexp(text, pattern);
    if (sizeof(regexp(({ text }), pattern)) != matches) return "The two forms of regexp() differ.";
    if (implode(reg_assoc(text, ({ pattern, "b+" }), ({ 1, 2 }))[0], "") != text) {
        return "The pieces of reg_assoc() are not the text.";
    }
    regexp(explode(text, "\n"), pattern, strlen(text) % 4);
    sscanf(text, "%s%(" + pattern + ")%*s", input, input);
    return 0;
}
