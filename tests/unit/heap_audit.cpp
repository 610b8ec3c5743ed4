// The audit on a heap that has been damaged on purpose, which LPC code cannot do.
#include "driver/heap_audit.h"

#include <gmock/gmock.h>

#include "base/limits.h"
#include "compiler/identifiers.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/mapping.h"
#include "values/md.h"
#include "values/poison.h"
#include "values/stack.h"

namespace {

using namespace varlo;
using testing::HasSubstr;
using testing::StartsWith;

class HeapAudit : public testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests share one string table and one
    // set of identifiers.
    static void SetUpTestSuite() {
        max_array_size = max_buffer_size = max_mapping_size = max_string_length = 100;
        init_strings();
        init_identifiers();
    }

    // The stack is emptied first, since it holds the last references to what the tests built.
    // After that the audit must find nothing, so a test that leaks a block or leaves damage behind
    // fails here.
    void TearDown() override {
        pop_down_to(stack_cells);
        EXPECT_EQ(findings(), "");
    }

    // check_all_blocks() leaves its report on top of the stack. The text is copied before it is
    // popped, and the heading is cut off, so a sound heap gives the empty string.
    static std::string findings() {
        check_all_blocks(0);
        const std::string report(svalue_text(*sp));
        pop_stack();
        const std::string heading = "Performing memory tests ...\n";
        EXPECT_THAT(report, StartsWith(heading));
        return report.substr(heading.size());
    }

    // The count is one too high just while the audit runs. It is put back before anything is
    // released, or the block would outlive its last reference.
    static std::string findings_with_spoiled(uint32_t& count) {
        ++count;
        std::string found = findings();
        --count;
        return found;
    }

    // The array takes over the references that the items hold. No count is raised, so a caller
    // does not release what it has put in.
    static array_t* array_of(std::initializer_list<svalue_t> items) {
        array_t* array = allocate_empty_array(std::ssize(items));
        std::ranges::copy(items, array->item);
        return array;
    }
};

TEST_F(HeapAudit, ReportsASpoiledCountAndNothingOtherwise) {
    mapping_t* mapping = allocate_mapping(0);
    buffer_t* buffer = allocate_buffer(3);
    array_t* instance = allocate_class_by_size(2);
    const char* text = new_string_from("mine", "a test");
    array_t* nest = array_of({const1});
    // Two more arrays are wrapped around the first. With the outer array below, the innermost is
    // the fourth level, and its contents are printed as dots.
    for (int i = 0; i < 2; ++i) nest = array_of({array_cell(nest)});
    array_t* array = array_of({number_cell(-4), real_cell(0.5), malloced_string_cell(text),
                               mapping_cell(mapping), buffer_cell(buffer), class_cell(instance),
                               array_cell(nest)});
    // The stack takes over the only reference to the array, and with it the array's contents.
    // Popping it in TearDown() frees the whole structure.
    push_refed_array(array);
    // The shared string is both key and value, so its proper count is 2, and the spoiled one is
    // reported as 3.
    add_mapping_string(mapping, "ours", "ours");
    EXPECT_EQ(findings(), "");

    EXPECT_EQ(
        findings_with_spoiled(array->ref),
        "Bad ref count for array, is 2 - should be 1\n"
        "({ -4, 0.500000, \"mine\", <mapping>, <buffer>, <class>, ({ ({ ({ ... }) })\n })\n })\n");
    EXPECT_EQ(findings_with_spoiled(mapping->ref),
              "Bad ref count for mapping, is 2 - should be 1\n");
    EXPECT_EQ(findings_with_spoiled(buffer->ref), "Bad ref count for buffer, is 2 - should be 1\n");
    EXPECT_EQ(findings_with_spoiled(instance->ref),
              "Bad ref count for class, is 2 - should be 1\n");
    EXPECT_THAT(
        findings_with_spoiled(string_header(text).ref),
        HasSubstr("Bad ref count for malloc string \"mine\" a test 0429, is 2 - should be 1\n"));
    // Longer than any piece that the report is formatted in.
    const std::string long_text(20'000, 'y');
    // The stack gets the only reference to this string too, which is why 1 is the right count.
    const char* long_string = new_string_from(long_text, "a test");
    push_malloced_string(long_string);
    EXPECT_THAT(findings_with_spoiled(string_header(long_string).ref),
                HasSubstr("Bad ref count for malloc string \"" + long_text +
                          "\" a test 0429, is 2 - should be 1\n"));
    // A spoiled shared string also upsets the totals of the string table, so a warning about them
    // comes before the finding itself.
    EXPECT_THAT(findings_with_spoiled(string_header(findstring("ours")).ref),
                testing::AllOf(
                    StartsWith("WARNING: allocd_strings is: "),
                    HasSubstr("Bad ref count for shared string \"ours\", is 3 - should be 2\n")));
}

TEST_F(HeapAudit, ReportsBlocksThatNobodyOwns) {
    const std::pair<int, const char*> cases[] = {
        {TAG_TEMPORARY, "WARNING: Found temporary block: lost 0100\n"},
        {TAG_COMPILER, "Found compiler block: lost 0300\n"},
        {TAG_MISC, "Found miscellaneous block: lost 0500\n"},
        {TAG_ED, "Found allocated ed block: lost 020e\n"},
        {TAG_OBJECT_NAME, "WARNING: Found orphan object name: lost 021d\n"},
        {TAG_STRING, "WARNING: Found orphan malloc'ed string: \"text\" - lost 0428\n"},
        {TAG_MAPPING_TABLE,
         "WARNING: 1 tables for 0 mappings\nWARNING: Found orphan mapping table: lost 042f\n"},
    };
    for (const auto& [tag, expected] : cases) {
        // The same small block is given each tag in turn, and the audit then looks for an owner of
        // that kind and finds none. "lost" is the label it was allocated with, which the report
        // repeats. A mapping table gives two findings, as the number of tables is also compared
        // with the number of mappings.
        char* block = int_alloc_cstring("text", "lost");
        set_tag(block, tag);
        EXPECT_EQ(findings(), expected);
        // Freed before the next case, since each expected text is the whole of the findings.
        debugfree(block);
    }
}

TEST_F(HeapAudit, ReportsOverwrittenGuardsAndLengths) {
    array_t* array = allocate_array(1);
    push_refed_array(array);
    // The array has one item, so its guards are the byte just before the header and the byte just
    // after item 0.
    const std::pair<char*, std::string> guards[] = {
        {reinterpret_cast<char*>(array) - 1, "left"},
        {reinterpret_cast<char*>(array->item + 1), "right"}};
    for (const auto& [guard, side] : guards) {
        // Without this, a sanitizer build would stop at the write to the guard. Flipping one bit
        // spoils the guard, and flipping it again after the audit restores it, so that the next
        // case starts from a sound heap.
        unpoison(guard, 1);
        *guard ^= 1;
        // Only the start is compared, because an address follows it.
        EXPECT_THAT(findings(), StartsWith("WARNING: " + side +
                                           " side of entry corrupt: ALLOC_ARRAY 042c at "));
        *guard ^= 1;
    }

    char* text = new_string_from("whole", "a test");
    push_malloced_string(text);
    // The header still says 5, but the text now ends after "who", which is 3. It is not repaired:
    // TearDown() pops the string before its own audit.
    text[3] = '\0';
    EXPECT_EQ(findings(),
              "Malloc'ed string length is incorrect: a test 0429 'who': is: 5 should be: 3\n");
}

}  // namespace
