#include <program.h>
// Following the code line by line reads the source file; that must leave no descriptor open after
// the file is removed.

varargs mixed callback(mixed x, mixed y) {
    catch { set_debug_level(500); };
    catch { a = x; };
    return 1;
}

varargs void create(mixed x, mixed y) {
    catch { ::create(); enable_commands(); };
}

varargs mixed id(mixed x, mixed y) {
    catch { --b[sizeof(same(0))..]; };
    return 1;
}

varargs mixed parse_command_id_list(mixed x, mixed y) {
    catch { x = ({ "ball" }); };
    return x;
}

varargs mixed direct_verb_rule(mixed x, mixed y) {
    catch { c[x] = y; };
    return 1;
}

varargs mixed can_verb_rule(mixed x, mixed y) { return callback(x, y); }
varargs mixed do_verb_rule(mixed x, mixed y) { return callback(x, y); }
varargs mixed net_dead(mixed x, mixed y) { return callback(x, y); }
varargs mixed process_input(mixed x, mixed y) { return callback(x, y); }
varargs mixed receive_message(mixed x, mixed y) { return callback(x, y); }
varargs mixed receive_snoop(mixed x, mixed y) { return callback(x, y); }

varargs mixed run(mixed x, mixed y) {
    catch { d = new("/tmp/source"); d->move(this_object()); };
    catch { parse_add_rule("verb", "OBJ"); a = parse_sentence("verb ball"); };
    catch { a = present("ball"); snoop(d, this_player()); };
    catch { exec(this_object(), this_player()); };
}
