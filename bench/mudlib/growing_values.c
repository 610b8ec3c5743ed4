// Each function grows one value to a length, a step at a time, and returns the length.

mapping entries;

int append_string(int length) {
    string text = "";

    for (int i = 0; i < length; i++) text += "x";
    return strlen(text);
}

int append_array(int length) {
    int *items = ({});

    for (int i = 0; i < length; i++) items += ({ i });
    return sizeof(items);
}

private void insert_up_to(int length, mixed prefix) {
    for (int i = sizeof(entries); i < length; i++) entries[prefix + i] = i;
}

// When its table can double no more, a mapping refuses one insertion and takes it the second time.
private int insert(int length, mixed prefix) {
    entries = ([]);
    if (catch(insert_up_to(length, prefix))) insert_up_to(length, prefix);
    length = sizeof(entries);
    entries = 0;
    return length;
}

int insert_ints(int length) { return insert(length, 0); }
int insert_strings(int length) { return insert(length, "key "); }
