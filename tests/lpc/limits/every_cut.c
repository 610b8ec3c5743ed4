// setting: master file : /lpc/limits/fixtures/cutting_master
// A scenario that loads, clones, moves, sorts, formats, saves, restores, edits and parses. The master
// runs it cut short at each of its instructions in turn, and then at each depth of a nearly full
// call stack, and checks the heap and the driver after each cut. Here is the scenario run whole.
inherit "/test";

void test_the_whole_scenario() {
    string text = "/lpc/limits/fixtures/scenario"->run(0);

    // The numbers sorted downwards, doubled, and those above 4; the ball in the player's hands; the
    // score saved and restored; the text written through the editor and read back.
    expect(explode(text, "|")[1..5], ({ "cut   ", " 3.14", "1814106", "carried", "7" }));
    expect(explode(text, "|")[5..], ({ "7" }) + explode(text, "|")[0..2] + ({ "1814106\n" }));
}
