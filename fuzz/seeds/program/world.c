/*
 * run() clones /tmp/source, where the program itself is written, and moves the clone into its own
 * object. It then starts a heart beat, a delayed call and an input request, so heart_beat() and
 * callback() can be called after it has returned.
 */
#include <program.h>

varargs mixed callback(mixed x, mixed y) {
    catch { write("called\n"); };
    return x;
}

varargs mixed init(mixed x, mixed y) {
    catch { add_action("callback", "verb"); };
}

varargs mixed heart_beat(mixed x, mixed y) {
    catch { say("tick\n"); };
}

varargs mixed catch_tell(mixed x, mixed y) {
    catch { b = x; };
}

varargs mixed move_or_destruct(mixed x, mixed y) {
    catch { move_object(x); };
}

varargs mixed run(mixed x, mixed y) {
    catch { d = new("/tmp/source"); d->move(this_object()); };
    catch { set_heart_beat(1); call_out("callback", 1, a); };
    catch { input_to((: callback :), 0, c); };
}
