// One operation on every object of a world of some size. They are run in this order.

object *things;
string *names;

int clone_all(int size) {
    things = allocate(size);
    for (int i = 0; i < size; i++) things[i] = new("/thing");
    return size;
}

int note_names(int size) {
    names = map(things, (: file_name :));
    return size;
}

int find_all(int size) {
    int found;

    foreach (string name in names) found += objectp(find_object(name));
    return found;
}

int schedule_all(int size) {
    for (int i = 0; i < size; i++) things[i]->schedule(1000 + i % 600);
    return size;
}

int beat_all(int size) {
    foreach (object thing in things) thing->beat();
    return size;
}

int destruct_all(int size) {
    foreach (object thing in things) destruct(thing);
    things = 0;
    return size;
}
