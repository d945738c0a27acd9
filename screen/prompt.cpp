/*
 * Draws prompts on the command bar rows of gScreen and turns a hint into the keys it accepts. A
 * confirmation draws its hint first, takes the letters from that same text, then blocks until one
 * of them comes, so the shown hint and the accepted keys can't drift apart.
 */
#include "screen/prompt.h"

#include <algorithm>
#include <string>

#include "screen/command_bar.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "settings/colour_scheme.h"

void ClearCommandArea() {
    ClearBox(gScreen.barRow1, 0, gScreen.barRow3, kScreenColumns - 1, gColours.framesColour);
}

void WritePromptText(int row, int column, std::string_view utf8) {
    WriteTextUtf8(row, column, utf8, gColours.framesColour);
}

void DrawHintLine(const HintLine& hint) {
    DrawHintText(hint.column, hint.text, hint.lighting);
}

void DrawHintText(int column, std::string_view text, HintLighting lighting) {
    WriteLitText(gScreen.barRow3, column, text, lighting, gColours.hotColour);
}

std::string ConfirmKeysOf(std::string_view hint) {
    std::string keys;
    size_t i = 0;
    while (i < hint.size()) {
        if (hint[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = std::min(hint.find(' ', i), hint.size());
        const std::string_view word = hint.substr(i, end - i);
        // Only the first capital counts, so "nEver" gives E. A word without one, like "cancel",
        // adds nothing.
        if (!IsKeyName(word)) {
            for (char c : word) {
                if (c >= 'A' && c <= 'Z') {
                    keys += c;
                    break;
                }
            }
        }
        i = end;
    }
    return keys;
}

KeyCode ReadConfirmKey(std::string_view letters, bool enterOffered) {
    for (;;) {
        const KeyCode key = ReadKey(false, true);
        if (key == kKeyEsc) return key;
        if (key == kKeyEnter && enterOffered) return key;
        // The range test comes before the cast: a code from 0x80 up, cut to a char, could match a
        // letter by accident.
        if (key > 0 && key < 0x80 && letters.find(static_cast<char>(key)) != letters.npos) {
            return key;
        }
    }
}

KeyCode AskConfirmation(std::string_view hint, int column, bool enterOffered) {
    DrawHintText(column, hint, HintLighting::kHotLetters);
    return ReadConfirmKey(ConfirmKeysOf(hint), enterOffered);
}
