// The input is a value's text, and also a save file.

mixed a, b;
private mixed c;

// Whatever can be read can be written and read again, unless it meets a limit.
private string check_round_trip(mixed value) {
    string text;
    mixed again;

    if (catch(text = save_variable(value))) return 0;
    if (catch(again = restore_variable(text)) || typeof(again) != typeof(value)) {
        return "This does not come back: " + text;
    }
    return 0;
}

string run(string text) {
    mixed value;

    write_file("/tmp/saved.o", text);
    catch(restore_object("/tmp/saved", strlen(text) % 2));
    catch(value = restore_variable(text));
    catch(sprintf("%O", value));
    return check_round_trip(value) || check_round_trip(({ a, b, c }));
}
