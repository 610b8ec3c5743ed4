// Each line goes to the editor, which is started again whenever it has ended.

#define TEXT "#define A 1\nint f(int n) {\nswitch (n) {\ncase 1: /* one */\n\treturn \"}\";\n}\n\n}\n"

void run(string input) {
    int starts;

    write_file("/tmp/file.c", TEXT);
    foreach (string line in explode(input, "\n")) {
        if (query_ed_mode() == -1) ed_start("/tmp/file.c", starts++ % 2);
        catch(ed_cmd(line));
    }
    destruct(this_object());
}
