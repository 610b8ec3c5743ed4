// The constants of world/include/ that the driver has no names for.
#include <kinds.h>
#include <localtime.h>
#include <origins.h>

inherit "/test";

class empty { int member; }

string how() { return origin(); }

void test_kinds() {
    expect(map(({ 1, "", ({}), this_object(), ([]), (: 1 :), 1.0, allocate_buffer(1), new(class empty) }), (: typeof :)),
           ({ T_NUMBER, T_STRING, T_ARRAY, T_OBJECT, T_MAPPING, T_FUNCTION, T_REAL, T_BUFFER, T_CLASS }));
}

void called_later() {
    expect(origin(), ORIGIN_INTERNAL);
    release();
}

void test_origins() {
    expect(({ call_stack(3)[<1], how(), this_object()->how(), map(({ 1 }), "how")[0], evaluate((: origin :)),
              evaluate((: origin() :)), simul_origin() }),
           ({ ORIGIN_DRIVER, ORIGIN_LOCAL, ORIGIN_CALL_OTHER, ORIGIN_EFUN, ORIGIN_FUNCTION_POINTER,
              ORIGIN_FUNCTIONAL, ORIGIN_SIMUL_EFUN }));
    hold();
    call_out("called_later", 0);
}

// Sunday 9 September 2001, 01:46:40 UTC. The tests run an hour east of there, in summer two.
void test_localtime() {
    mixed *fields = localtime(1000000000);

    expect(map(({ LT_SECOND, LT_MINUTE, LT_HOUR, LT_DAY, LT_MONTH, LT_YEAR, LT_WEEKDAY, LT_YEAR_DAY,
                  LT_SECONDS_WEST, LT_ZONE, LT_SUMMER_TIME }), (: $(fields)[$1] :)),
           ({ 40, 46, 3, 9, 8, 2001, 0, 251, -7200, "CEST", 1 }));
}
