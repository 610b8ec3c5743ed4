// Loads the files that the benchmark has written.

int load(int files) {
    for (int i = 0; i < files; i++) load_object("/generated/file" + i);
    return files;
}
