// Sources that the grammar refuses, each with its message.
inherit "/test";

#define LOCAL_IN_FUNCTIONAL "Illegal to use local variable in functional."

// Sources and messages alternate in one flat array, so an entry without its partner shifts all
// that follow. The messages are listed without their newline, which is added here.
void refuse(string *rows) {
    for (int i = 0; i < sizeof(rows); i += 2) expect_compile_error(rows[i], rows[i + 1] + "\n");
}

// Each source is the body of a function that has a variable of every type.
void refuse_code(string *rows) {
    for (int i = 0; i < sizeof(rows); i += 2) {
        // The row stands inside f(), so it can use the parameters, the global g and class c, and
        // it brings its own semicolon. x is mixed, so beside it only the other operand can be to
        // blame. f() is void, which is why "return s;" is refused as string vs void.
        expect_compile_error("class c { int n; } int g; void f(int i, float r, string s, object o, "
                             "mapping m, function p, int *a, mixed x) { " + rows[i] + " }",
                             rows[i + 1] + "\n");
    }
}

void test_definitions() {
    // These are whole programs under strict types. An untyped f() is refused for that, while an
    // untyped create() is let through, so its row fails on the operator: 1 + "a" is a string, and
    // a string minus an int is refused. An unnamed void in front of more arguments gives another
    // message than a void after them.
    refuse(({
        ":", "modifier list may not be empty.",
        "varargs:", "Illegal modifier 'varargs' in global modifier list.",
        "int x; inherit \"/test\";", "Illegal to inherit after defining global variables.",
        "f() {}", "\"#pragma strict_types\" requires type of function",
        "create() { return 1 + \"a\" - 1; }", "Invalid types to '-' ( string vs int )",
        "int f(a) {}", "Missing type for argument",
        "int f(void a);", "Illegal to declare argument of type void.",
        "int f(void *);", "Illegal to declare argument of type void.",
        "int f(int a, void);", "Illegal to declare argument of type void.",
        "int f(void, int a);", "argument of type void must be the only argument.",
        "int f(void ...);", "argument of type void must be the only argument.",
        "int f(int a, int a);", "Illegal to redeclare local name 'a'",
        "varargs int x;", "Illegal to declare varargs variable.",
        "void x;", "Illegal to declare global variable of type void.",
        "x;", "Missing type for global variable declaration",
        "int x += 1;", "Only '=' is legal in initializers.",
        "string x = 1;", "Type mismatch ( string vs int ) when initializing x",
        "int x = x;", "Undefined variable 'x'",
        "class nothing x;", "Undefined class 'nothing'",
        "class time x;", "Undefined class 'time'",
        "class c { void v; }", "Illegal to declare class member of type void.",
        "class c { int a; } class c { string a; }", "Illegal to redefine class c",
        "class c { int a; } class c { int b; }", "Illegal to redefine class c",
        "class c { int a; } class c { int a, b; }", "Illegal to redefine class c",
    }));
    // The accepted side of the rows above: a modifier can stand in for the type, 0 fits a string,
    // and a class may be defined again when its members are the same.
    expect(compile_messages("static x; string s = 0; class c { int a; } class c { int a; }"), "");
}

void test_statements() {
    // break and continue look for a loop in their own function, so a function() body inside while
    // has none. Directly inside a catch or time_expression in a loop they get another message. A
    // variable declared in for () is not named when its type mismatches, unlike one declared on
    // its own. Case labels are computed while compiling, so 1 / 0 fails there.
    refuse_code(({
        "void v;", "Illegal to declare local variable of type void.",
        "foreach (void v in a);", "Illegal to declare local variable of type void.",
        "{ int i; }", "Illegal to redeclare local name 'i'",
        "int v += 1;", "Only '=' is allowed in initializers.",
        "for (int v *= 1;;);", "Only '=' is allowed in initializers.",
        "int v = s;", "Type mismatch ( int vs string ) when initializing v",
        "for (int v = s;;);", "Type mismatch ( int vs string ) when initializing.",
        "break;", "break statement outside loop",
        "switch (i) { case 1: continue; }", "continue statement outside loop",
        "while (i) p = function() { break; };", "break statement outside loop",
        "while (i) catch { break; };", "Cannot break out of catch { } or time_expression { }",
        "while (i) time_expression { continue; };",
            "Cannot continue out of catch { } or time_expression { }",
        "while (i) catch { switch (i) { case 1: continue; } };", "continue statement outside loop",
        "foreach (nothing in a);", "'nothing' is not a local or a global variable.",
        "foreach (f in a);", "'f' is not a local or a global variable.",
        "return s;", "Type of returned value doesn't match function return type ( string vs void )",
        "switch (i) { case \"a\"..\"b\": }", "String case labels not allowed as range bounds",
        "switch (i) { default: default: }", "Duplicate default",
        "switch (i) { case 1: case \"a\": }", "Mixed case label list not allowed",
        "switch (i) { case \"a\": case 1000000: }", "Mixed case label list not allowed",
        "switch (i) { case 1 / 0: }", "Division by zero",
        "switch (i) { case 1 % 0: }", "Modulo by zero",
    }));
}

void test_operands() {
    // A type the operator does not take is reported by itself, and types that fail only together
    // are reported as a pair: x * s blames argument 2, while m * i names both, since a mapping may
    // be multiplied by a mapping. The assignments at the end show the type of a result through the
    // message: i + r is a float, a[0] an int and a[0..1] an int array.
    refuse_code(({
        "s = i;", "Bad assignment ( string vs int ).",
        "s += i;", "Bad assignment ( string vs int ).",
        "x = a | i;", "Incompatible types for | ( int array vs int ).",
        "x = s & a;", "Incompatible types for & ( string vs int array ).",
        "x = s % i;", "Bad left argument to '%' : \"string \"",
        "x = i << r;", "Bad right argument to '<<' : \"float \"",
        "x = s == i;", "== always false because of incompatible types ( string vs int ).",
        "x = o != m;", "!= always true because of incompatible types ( object vs mapping ).",
        "x = a < i;", "Bad left argument to '<' : \"int array \"",
        "x = i >= o;", "Bad right argument to '>=' : \"object \"",
        "x = s > i;", "Arguments to > do not have compatible types : ( string vs int )",
        "x = x + p;", "Bad right argument to '+' (function)",
        "x = p + x;", "Bad left argument to '+' (function)",
        "x = a + i;", "Invalid argument types to '+' ( int array vs int )",
        "x = s - s;", "Bad argument number 1 to '-': \"string \"",
        "x = x - m;", "Bad argument number 2 to '-': \"mapping \"",
        "x = a - i;", "Invalid types to '-' ( int array vs int )",
        "x = a * x;", "Bad argument number 1 to '*': \"int array \"",
        "x = x * s;", "Bad argument number 2 to '*': \"string \"",
        "x = m * i;", "Invalid types to '*' ( mapping vs int )",
        "x = m / m;", "Bad argument 1 to '/': \"mapping \"",
        "x = x / s;", "Bad argument 2 to '/': \"string \"",
        "x = i / s;", "Invalid types to '/' ( int vs string )",
        "x = 3 / 0;", "Divide by zero in constant",
        "x = 3.0 / 0.0;", "Divide by zero in constant",
        "x = 3 % 0;", "Modulo by zero constant",
        "++s;", "Bad argument 1 to ++x: \"string \"",
        "--s;", "Bad argument 1 to --x: \"string \"",
        "a++;", "Bad argument 1 to x++: \"int array \"",
        "o--;", "Bad argument 1 to x--: \"object \"",
        "x = ~r;", "Bad argument to ~: \"float \"",
        "x = -s;", "Bad argument to unary '-': \"string \"",
        "s = i + r;", "Bad assignment ( string vs float ).",
        "s = x + i;", "Bad assignment ( string vs int ).",
        "i = i + s;", "Bad assignment ( int vs string ).",
        "s = a + ({ s });", "Bad assignment ( string vs array ).",
        "s = i ? r : r;", "Bad assignment ( string vs float ).",
        "s = a[0];", "Bad assignment ( string vs int ).",
        "s = a[0..1];", "Bad assignment ( string vs int array ).",
    }));
    // i += s passes although i = i + s does not. i / 0 passes because i is not a constant, so
    // nothing is divided while compiling.
    expect(compile_messages("void f(int i, string s, mapping m) { i += s; m = m * m; i = i / 0; }"), "");
    // Without strict types, a negated string and strings as index and range bounds all compile.
    expect(compile_messages("#pragma no_strict_types\nf(string s, int *a) { s = -s - a[s][s..s]; }"), "");
}

void test_places() {
    // A constant, a call or a sum is not a place to assign to, and a range used as a place cannot
    // be indexed or cut again. In ({ 1, 2 }) the valid indexes are 0 and 1, and counting from the
    // end starts at <1, so [2] and [<0] both mean the element after the last.
    refuse_code(({
        "1 = i;", "Illegal LHS",
        "time() = 1;", "Illegal lvalue",
        "(i + 1)++;", "Illegal lvalue",
        "(x = a) = 3;", "Illegal lvalue",
        "values(m)[0] = 1;", "Illegal lvalue",
        "sscanf(s, s, \"t\");", "Illegal lvalue",
        "(x = a)[1..2] = a;", "Illegal lvalue, a possible lvalue is (x <assign> y)[a]",
        "(x[0..1] = a)[0] = 1;", "Illegal to have (x[a..b] <assign> y) to be the beginning of an lvalue",
        "x[1..][0..1] = a;", "Can't do range lvalue of range lvalue.",
        "x[1..2][0] = 5;", "Can't do indexed lvalue of range lvalue.",
        "x = ({ 1, 2 })[2];", "Illegal index to array constant.",
        "x = ({ 1, 2 })[<0];", "Illegal index to array constant.",
        "x = m[<1];", "Illegal index for mapping.",
        "x = s[s];", "Bad type of index: \"string \"",
        "x = o[0];", "Value indexed has a bad type : \"object \"",
        "x = m[0..1];", "Bad type of argument used for range: : \"mapping \"",
        "x = s[r..];", "Bad type of left index to range operator: \"float \"",
        "x = s[0..s];", "Bad type of right index to range operator: \"string \"",
        "x = i->n;", "Left argument of -> is not a class",
        "x = ((class c *)x)->n;", "Left argument of -> is not a class",
    }));
}

void test_calls_and_pointers() {
    // g is a variable and does not count as a function. In (: (: $(i) :) :) the $(i) is evaluated
    // by the outer functional, which cannot use the local i either. A function() body has a scope
    // of its own, so there i is undefined rather than illegal.
    refuse_code(({
        "nothing();", "Undefined function nothing",
        "g();", "Undefined function g",
        "efun::nothing();", "Unknown efun: nothing",
        "p = (: efun::nothing, 1 :);", "Unknown efun: nothing",
        "x = new(class nothing, n: 1);", "Undefined class 'nothing'",
        "p = (: i :);", "Illegal to use local variable in a functional.",
        "p = (: $1 + i :);", LOCAL_IN_FUNCTIONAL,
        "p = (: (: $(i) :) :);", LOCAL_IN_FUNCTIONAL,
        "p = (: catch { int v; } :);", LOCAL_IN_FUNCTIONAL,
        "p = (: catch { foreach (i in $1); } :);", LOCAL_IN_FUNCTIONAL,
        "p = (: write, 1, 2 :);", "Too many arguments to write",
        "p = (: explode, s, i :);", "Bad argument 2 to efun explode()",
        "p = int() {};", "Reserved type name unexpected.",
        "p = function(mixed *rest...) {};", "Anonymous varargs functions aren't implemented",
        "p = function() { return i; };", "Undefined variable 'i'",
    }));
    // Global initializers have no function around them, and a local declared in their blocks is
    // refused as well. The last row turns strict types off, yet -s is still checked inside
    // function(), unlike in the plain f() of test_operands().
    refuse(({
        "mixed x = catch { int v; };", LOCAL_IN_FUNCTIONAL,
        "mixed x = (: $(time_expression { for (int v = 0;;); }) :);", LOCAL_IN_FUNCTIONAL,
        "#pragma no_strict_types\nf() { return function(string s) { return -s; }; }",
            "Bad argument to unary '-': \"string \"",
    }));
}

void test_what_a_parent_keeps_private() {
    // The text ends with the head of f(), so each row below adds just the body.
    string heir = "inherit \"" + write_source("private int v; private int secret() {}") + "\"; mixed f() ";

    refuse(({
        heir + "{ return v; }", "Illegal to use private variable 'v'",
        heir + "{ return (: v :); }", "Illegal to use private variable 'v'",
        heir + "{ foreach (v in ({})); }", "Illegal to use private variable 'v'",
        heir + "{ return (: secret :); }", "Illegal to call inherited private function 'secret'",
    }));
}

void test_counts_that_the_bytecode_cannot_hold() {
    // 256 more arguments: behind the first one, g() gets 257.
    string many = repeat_string(", x", 256);

    refuse_code(({
        "g(0" + many + ");", "Too many arguments to g",
        "::f(0" + many + ");", "Too many arguments to ::f",
        "simul_double(0" + many + ");", "Too many arguments to simul_double",
        "sprintf(s" + many + ");", "Too many arguments to sprintf",
        "(*p)(0" + many + ");", "Too many arguments to evaluate",
        "sscanf(s, s" + many + ");", "Too many arguments to sscanf",
        "parse_command(s, o, s" + many + ");", "Too many arguments to parse_command",
        "x = ({ a..." + many + " });", "Too many arguments to aggregate",
        "p = (: f, a..." + many + " :);", "Too many arguments to aggregate",
        "p = (: $255 + $(i) :);", "only 256 parameters allowed.",
    }));
    // 255 elements after a spread still compile, where the 256 in the row above do not. The result
    // has 1 + 2 + 255 = 258 elements.
    expect(sizeof(eval("({ 0, ({ 1, 2 })..." + repeat_string(", 0", 255) + " })")), 258);
    // The captured value takes a parameter's place too, so $254 fits where $255 was refused.
    // evaluate() passes no arguments, so $254 is 0 and the sum is the captured 7.
    expect(eval("evaluate((: $254 + $(7) :))"), 7);
}
