/*
 * Fills gColours from the settings' colour slots and from the text of the rules file. A load drops
 * the old rules, turns each usable line into rules in file order, and then searches those rules
 * for the directory attribute words. Rules take their background, and their fallback colour, from
 * hotColour at load time, so SetColourSlots has to run before a load; changing the slots later
 * leaves the existing rules with their old attributes.
 */
#include "settings/colour_scheme.h"

#include "platform/file.h"
#include "platform/fs.h"

ColourScheme gColours;

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Only the text is upper-cased, so the prefix must be given in capitals.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[i]) != prefix[i]) return false;
    }
    return true;
}

// The attribute of a rule's colour text: "[BRI ]name", on the remembered background.
uint8_t RuleAttribute(std::string_view colour, uint8_t background) {
    uint8_t start = 0;
    if (StartsWithNoCase(colour, "BRI")) {
        start = kColourBright;
        size_t blank = colour.find(' ');
        // Everything up to the first blank is dropped, so \"BRI RED\" and \"Bright Red\" read
        // alike: on background 0x10 both give 8 + 4 + 0x10 = 0x1C. With no colour after the prefix
        // the name is empty and the hot-letter colour is used.
        colour = blank == std::string_view::npos ? std::string_view() : colour.substr(blank + 1);
        while (!colour.empty() && colour.front() == ' ') colour.remove_prefix(1);
    }
    int number = ColourNumberFromName(colour);
    // A colour this file does not name leaves the name in the hot-letter colour.
    if (number < 0) return gColours.hotColour;
    // Cannot overflow or spill into the background: start + number is at most 15 and StartLoad
    // gives a background with its low four bits clear.
    return uint8_t(start + number + background);
}

// Reads \"words: colour; words: colour\" from left to right and appends one rule for each pair.
// Text left without a colon ends the line, but rules already added from it stay.
void ParseRuleLine(std::string_view line, uint8_t background) {
    size_t pos = 0;
    while (pos < line.size()) {
        size_t colon = line.find(':', pos);
        if (colon == std::string_view::npos) return;
        ColourRule rule;
        std::string_view words = line.substr(pos, colon - pos);
        if (words.size() > kColourRuleMaxWords) words = words.substr(0, kColourRuleMaxWords);
        for (char c : words) rule.words += Upper(c);
        size_t start = colon + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        size_t semicolon = line.find(';', start);
        size_t end = semicolon == std::string_view::npos ? line.size() : semicolon;
        rule.attr = RuleAttribute(line.substr(start, end - start), background);
        gColours.rules.push_back(std::move(rule));
        if (semicolon == std::string_view::npos) return;
        pos = semicolon + 1;
    }
}

// Compares whole blank-separated words, already in capitals from ParseRuleLine. One rule may set
// several colours, and a later rule overrides an earlier one: on background 0x10, \"DATTR-H
// DATTR-S: RED\" sets both hidden and system to 0x14.
void ApplyDirectoryColours() {
    for (const ColourRule& rule : gColours.rules) {
        size_t pos = 0;
        std::string_view words = rule.words;
        while (pos < words.size()) {
            size_t blank = words.find(' ', pos);
            size_t end = blank == std::string_view::npos ? words.size() : blank;
            std::string_view word = words.substr(pos, end - pos);
            if (word == "DATTR-H") gColours.hiddenColour = rule.attr;
            if (word == "DATTR-S") gColours.systemColour = rule.attr;
            if (word == "DATTR-R") gColours.readOnlyColour = rule.attr;
            pos = end + 1;
        }
    }
}

// Step 1 of every load: no rules, directory colours as the hot-letter colour.
uint8_t StartLoad() {
    gColours.rules.clear();
    gColours.hiddenColour = gColours.systemColour = gColours.readOnlyColour = gColours.hotColour;
    // Keeps the background half, bright bit included: 0x1E gives 0x10.
    return uint8_t(gColours.hotColour & 0xF0);
}

}  // namespace

void ResetColourScheme() {
    gColours = ColourScheme{};
}

void SetColourSlots(uint8_t frames, uint8_t normal, uint8_t global, uint8_t bar, uint8_t inactive,
                    uint8_t tags, uint8_t globalTags) {
    gColours.framesColour = frames;
    gColours.normalColour = normal;
    gColours.globalColour = global;
    gColours.barColour = bar;
    gColours.inactiveColour = inactive;
    gColours.tagsColour = tags ? tags : kDefaultTagsColour;
    gColours.globalTagsColour = globalTags ? globalTags : kDefaultTagsColour;
    // The three directory colours are not touched here; they follow hotColour only when the next
    // load starts.
    gColours.hotColour = normal;
    gColours.clockColour = frames;
}

int ColourNumberFromName(std::string_view name) {
    // The index in this table is the colour number returned, so the order must match the kColour
    // constants.
    static constexpr std::string_view kNames[] = {"BLA", "BLU", "GRE", "CYA",
                                                  "RED", "MAG", "YEL", "WHI"};
    for (int i = 0; i < 8; ++i) {
        if (StartsWithNoCase(name, kNames[i])) return i;
    }
    if (StartsWithNoCase(name, "BRO")) return kColourBrown;
    return -1;
}

void LoadColourRulesFromText(std::string_view text) {
    uint8_t background = StartLoad();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t newline = text.find('\n', pos);
        size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(pos, end - pos);
        // Moved on before the skips below, so that an empty or comment line cannot stall the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kColourRuleMaxLine) line = line.substr(0, kColourRuleMaxLine);
        // A semicolon marks a comment only as the very first character; elsewhere it separates
        // rules.
        if (line.empty() || line.front() == ';') continue;
        ParseRuleLine(line, background);
    }
    ApplyDirectoryColours();
}

void LoadColourRulesFromFile(const std::string& hostPath) {
    // Done before anything can fail, so a missing or unreadable file also clears the rules of an
    // earlier load. LoadColourRulesFromText repeats it with the same result.
    StartLoad();
    if (hostPath.empty()) return;
    File in;
    if (in.Open(hostPath, OpenMode::kRead) != kNoError) return;
    // A rules file is a few lines; more than this is not one.
    constexpr size_t kMaxFileBytes = 1 << 20;
    std::string text(kMaxFileBytes, '\0');
    size_t done = 0;
    if (in.Read(text.data(), text.size(), done) != kNoError) return;
    text.resize(done);
    LoadColourRulesFromText(text);
}

void LoadColourRules() {
    LoadColourRulesFromFile(FindProgramFile(kColourRulesFileName));
}
