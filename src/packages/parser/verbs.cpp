/*
 * Keeps the verbs in a hash table of linked lists, and lets objects add, copy, remove and list
 * rules. A verb is found by the addresses of its shared names, and its rules form a list with the
 * newest in front. The efuns act for the current object, which becomes the handler of what it adds
 * and can remove only its own rules. Between keep_removed_rules() and free_removed_rules(),
 * unlinked rules are set aside instead of freed.
 */
#include "packages/parser/verbs.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "efuns/efunctions.h"
#include "packages/parser/interrogation.h"
#include "values/growing_array.h"
#include "values/marks.h"
#include "values/outbuffer.h"
#include "values/word_map.h"

namespace varlo {
namespace {

constexpr int NUM_VERB_BUCKETS = 128;

verb_t* verbs[NUM_VERB_BUCKETS];

// A flag and not a counter, so the pairs of calls do not nest: the first free_removed_rules() ends
// the keeping.
bool keeping_removed_rules = false;
growing_array_t<verb_node_t*> removed_rules{TAG_PARSER, "removed rules"};

// One pair of names can have an entry of each kind, as a synonym may also be given copies of
// single rules.
enum class Entry { with_rules, synonym };

// The hash is of the address and not of the letters, so only a shared string leads to the right
// bucket.
verb_t*& bucket_of(const char* real_name) {
    return verbs[hash_word(address_key(real_name)) % NUM_VERB_BUCKETS];
}

template <class Visit>
void for_each_verb(Visit visit) {
    for (verb_t* bucket : verbs) {
        for (verb_t* verb = bucket; verb; verb = verb->next) visit(verb);
    }
}

verb_t* find_verb(const char* typed, const char* meant, Entry kind) {
    const char* real_name = findstring(typed);
    const char* match_name = findstring(meant);
    for (verb_t* verb = bucket_of(real_name); verb; verb = verb->next) {
        if (verb->real_name != real_name || verb->match_name != match_name) continue;
        if ((verb->real != nullptr) == (kind == Entry::synonym)) return verb;
    }
    return nullptr;
}

// A caller that asks for a synonym must set its real field at once. Until then the new entry
// passes for one with rules, since find_verb() tells the kinds apart by that field.
verb_t* find_or_add_verb(const char* typed, const char* meant, Entry kind) {
    if (verb_t* known = find_verb(typed, meant, kind)) return known;
    auto* verb = allocate_record<verb_t>(TAG_PARSER, "parse_add_rule: verb");
    verb->real_name = make_shared_string(typed);
    verb->match_name = make_shared_string(meant);
    verb->next = std::exchange(bucket_of(verb->real_name), verb);
    return verb;
}

void add_rule(verb_t* verb, const rule_t& rule) {
    auto* node = allocate_record<verb_node_t>(TAG_PARSER, "parse_add_rule: rule");
    node->rule = rule;
    node->handler = current_object;
    node->next = std::exchange(verb->node, node);
    verb->has_objects |= std::ranges::any_of(rule.tokens(), is_object_token);
}

void remove_rules(verb_t* verb, const object_t* handler) {
    // The link is the pointer that leads to the node, so the first rule is unlinked like the
    // others. After that it stays put, as it already leads to the next rule. The removed node
    // keeps its own next for a parse that stands on it.
    for (verb_node_t** link = &verb->node; *link;) {
        verb_node_t* node = *link;
        if (node->handler != handler) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        node->is_removed = true;
        if (keeping_removed_rules) {
            removed_rules.push_back(node);
        } else {
            debugfree(node);
        }
    }
}

// Rules are equal only when their tokens, the number of these and the weight all agree.
void check_rule_is_ours(const verb_t* verb, const rule_t& rule) {
    const verb_node_t* node = verb->node;
    while (node && node->rule != rule) node = node->next;
    if (!node) error("No such rule defined.\n");
    if (node->handler != current_object) error("Rule owned by different object.\n");
}

void dump_verb(outbuffer_t* out, const verb_t* verb) {
    if (verb->real_name == verb->match_name) {
        outbuf_addv(out, "Verb %s:\n", verb->real_name);
    } else {
        outbuf_addv(out, "Verb %s (%s):\n", verb->real_name, verb->match_name);
    }
    if (verb->real) outbuf_addv(out, "  Synonym for: %s\n", verb->real->real_name);
    for (const verb_node_t* node = verb->node; node; node = node->next) {
        outbuf_addv(out, "  (/%s) %s\n", node->handler->name, rule_string(node->rule));
    }
}

}  // namespace

verb_t* verbs_like(const char* real_name) {
    return bucket_of(real_name);
}

void remove_rules_of(const object_t* handler) {
    for_each_verb([&](verb_t* verb) { remove_rules(verb, handler); });
}

void keep_removed_rules() {
    keeping_removed_rules = true;
}

void free_removed_rules() {
    for (const verb_node_t* node : removed_rules) debugfree(node);
    removed_rules.release();
    keeping_removed_rules = false;
}

// A verb holds a reference to each of its names, even when both are the same string, so both are
// marked.
void mark_verbs() {
    for_each_verb([](const verb_t* verb) {
        mark_string(verb->real_name);
        mark_string(verb->match_name);
    });
}

void f_parse_add_rule() {
    const auto args = efun_arguments();
    const char* verb = args[0].u.string;
    check_known_to_parser(current_object);
    interrogate_master();
    // The master may have destructed the caller.
    check_known_to_parser(current_object);

    // Made before the verb is looked up, because a text that is no rule raises and would otherwise
    // leave an empty verb behind.
    const rule_t rule = make_rule(args[1].u.string);
    add_rule(find_or_add_verb(verb, verb, Entry::with_rules), rule);
    current_object->pinfo->flags |= PF_HANDLER;
    ask_about_remote_livings(current_object);
    efun_return(args);
}

void f_parse_add_synonym() {
    const auto args = efun_arguments();
    const char* word = args[0].u.string;
    const char* meant = args[1].u.string;
    if (std::strcmp(word, meant) == 0) error("Verb cannot be a synonym for itself.\n");
    verb_t* verb = find_verb(meant, meant, Entry::with_rules);
    if (!verb) error("%s is not a verb!\n", meant);

    if (args.size() > 2) {
        // With a rule given, the word gets a copy of that one rule in an entry of its own, and not
        // the use of all the verb's rules.
        verb_t* entry = find_or_add_verb(word, meant, Entry::with_rules);
        const rule_t rule = make_rule(args[2].u.string);
        check_rule_is_ours(verb, rule);
        add_rule(entry, rule);
    } else {
        find_or_add_verb(word, meant, Entry::synonym)->real = verb;
    }
    efun_return(args);
}

// The copies that synonyms have of single rules go too.
void f_parse_remove() {
    const char* name = findstring(sp->u.string);
    // Comparing match_name and not real_name is what reaches those copies. The verb itself stays,
    // even without rules.
    for_each_verb([&](verb_t* verb) {
        if (verb->match_name == name) remove_rules(verb, current_object);
    });
    pop_stack();
}

void f_parse_dump() {
    outbuffer_t out;
    for_each_verb([&](const verb_t* verb) { dump_verb(&out, verb); });
    outbuf_push(&out);
}

}  // namespace varlo
