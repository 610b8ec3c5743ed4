// The first line is a format and each other one an argument, for sprintf(), sscanf() and
// terminal_colour() alike. "~" stands for a line end. An argument that is a value's text is that value.

private mixed argument(string line) {
    mixed value;

    if (line == "me") return ({ this_object(), (: argument, 1 :), allocate_buffer(2) });
    catch(value = restore_variable(line));
    return value || line == "0" ? value : line;
}

void run(string input) {
    string *lines = map(explode(input, "\n"), (: replace_string($1, "~", "\n") :)) + ({ "", "" });
    mixed *arguments = map(lines[1..<3], (: argument :));
    mixed *numbers = filter(arguments, (: intp :)) + ({ 0, 0 });
    mapping codes = ([ "RED": "\e[31m", "NONE": "", "LINE": "a\nb", "ONE": 1, "ARG": lines[1] ]);
    mixed a, b, c, d;

    catch(a = sprintf(lines[0], arguments...));
    catch(sscanf(lines[1], lines[0], a, b, c, d));
    catch(sscanf(lines[1], lines[0], a));
    catch(a = terminal_colour(lines[0], codes));
    catch(a = terminal_colour(lines[0], codes, numbers[0], numbers[1]));
}
