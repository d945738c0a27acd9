/*
 * Names the key codes that the key readers compute by adding a base to the byte the terminal
 * delivers. The values are therefore tied to character and scan codes and cannot be renumbered
 * freely. The three ranges stay apart because the added byte is at most 0xFF, so one switch can
 * handle characters, extended keys and Ctrl keys together.
 */
#pragma once
// KeyCode: one int per key. 1-255 a character key (the character byte, control characters
// included: 8 Backspace, 9 Tab, 13 Enter, 27 Esc); 0x100 + scan code an extended key without
// Ctrl, and every key with Alt held; 0x200 + character or scan code a key with Ctrl held (in
// prompt mode also a shifted extended key other than Shift+Tab). 0 means no key.

#include <cstdint>

#include "platform/terminal.h"

using KeyCode = int;

constexpr KeyCode kKeyNone = 0;
constexpr KeyCode kKeyExtendedBase = 0x100;
constexpr KeyCode kKeyCtrlBase = 0x200;

// Plain characters carry no base, so Enter (13) and Ctrl+M (0x20D) are different codes.
constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyEnter = 13;
constexpr KeyCode kKeyEsc = 27;
constexpr KeyCode kKeySpace = 32;

constexpr KeyCode kKeyF1 = 0x13B;
constexpr KeyCode kKeyF2 = 0x13C;
constexpr KeyCode kKeyF3 = 0x13D;
constexpr KeyCode kKeyF4 = 0x13E;
constexpr KeyCode kKeyF5 = 0x13F;
constexpr KeyCode kKeyF6 = 0x140;
constexpr KeyCode kKeyF7 = 0x141;
constexpr KeyCode kKeyF8 = 0x142;
constexpr KeyCode kKeyF9 = 0x143;
constexpr KeyCode kKeyF10 = 0x144;
// F11 and F12 do not follow F10: FunctionKey(kKeyF1, 11) would give 0x145, not 0x185.
constexpr KeyCode kKeyF11 = 0x185;
constexpr KeyCode kKeyF12 = 0x186;

// Command mode (ReadCommandKey); ReadKey gives 0x200 + the same scan code.
constexpr KeyCode kKeyShiftF1 = 0x154;
constexpr KeyCode kKeyShiftF2 = 0x155;
constexpr KeyCode kKeyShiftF3 = 0x156;
constexpr KeyCode kKeyShiftF4 = 0x157;
constexpr KeyCode kKeyShiftF5 = 0x158;
constexpr KeyCode kKeyShiftF6 = 0x159;
constexpr KeyCode kKeyShiftF7 = 0x15A;
constexpr KeyCode kKeyShiftF8 = 0x15B;
constexpr KeyCode kKeyShiftF9 = 0x15C;
constexpr KeyCode kKeyShiftF10 = 0x15D;

// Each Ctrl function key lies 0x23 above its plain scan code: F3 is 0x3D, so Ctrl+F3 is 0x200 +
// 0x60. The single distance lets ReadCommandKey turn a latched F key into its Ctrl form by one
// addition.
constexpr KeyCode kKeyCtrlF1 = 0x25E;
constexpr KeyCode kKeyCtrlF2 = 0x25F;
constexpr KeyCode kKeyCtrlF3 = 0x260;
constexpr KeyCode kKeyCtrlF4 = 0x261;
constexpr KeyCode kKeyCtrlF5 = 0x262;
constexpr KeyCode kKeyCtrlF6 = 0x263;
constexpr KeyCode kKeyCtrlF7 = 0x264;
constexpr KeyCode kKeyCtrlF8 = 0x265;
constexpr KeyCode kKeyCtrlF9 = 0x266;
constexpr KeyCode kKeyCtrlF10 = 0x267;

// Here the distance is 0x2D and the base stays 0x100: 0x3D + 0x2D = 0x6A gives Alt+F3 as 0x16A.
constexpr KeyCode kKeyAltF1 = 0x168;
constexpr KeyCode kKeyAltF2 = 0x169;
constexpr KeyCode kKeyAltF3 = 0x16A;
constexpr KeyCode kKeyAltF4 = 0x16B;
constexpr KeyCode kKeyAltF5 = 0x16C;
constexpr KeyCode kKeyAltF6 = 0x16D;
constexpr KeyCode kKeyAltF7 = 0x16E;
constexpr KeyCode kKeyAltF8 = 0x16F;
constexpr KeyCode kKeyAltF9 = 0x170;
constexpr KeyCode kKeyAltF10 = 0x171;

constexpr KeyCode kKeyHome = 0x147;
constexpr KeyCode kKeyUp = 0x148;
constexpr KeyCode kKeyPgUp = 0x149;
constexpr KeyCode kKeyLeft = 0x14B;
constexpr KeyCode kKeyRight = 0x14D;
constexpr KeyCode kKeyEnd = 0x14F;
constexpr KeyCode kKeyDown = 0x150;
constexpr KeyCode kKeyPgDn = 0x151;
constexpr KeyCode kKeyIns = 0x152;
constexpr KeyCode kKeyDel = 0x153;
constexpr KeyCode kKeyShiftTab = 0x10F;

// Ctrl with a cursor key has a scan code of its own, not the plain one with another base.
// Shift+Left in ReadKey is 0x200 + 0x4B = 0x24B and so is not taken for Ctrl+Left.
constexpr KeyCode kKeyCtrlLeft = 0x273;
constexpr KeyCode kKeyCtrlRight = 0x274;
constexpr KeyCode kKeyCtrlEnd = 0x275;
constexpr KeyCode kKeyCtrlPgDn = 0x276;
constexpr KeyCode kKeyCtrlHome = 0x277;
constexpr KeyCode kKeyCtrlPgUp = 0x284;
constexpr KeyCode kKeyCtrlUp = 0x28D;
constexpr KeyCode kKeyCtrlDown = 0x291;
constexpr KeyCode kKeyCtrlBackspace = 0x27F;
constexpr KeyCode kKeyCtrlBackslash = 0x21C;
// Same value as kKeyCtrlJ, so the two cannot both be case labels of one switch.
constexpr KeyCode kKeyCtrlEnter = 0x20A;

// The low byte is the control character, the letter's place in the alphabet: C is 3, giving 0x203.
constexpr KeyCode kKeyCtrlA = 0x201;
constexpr KeyCode kKeyCtrlB = 0x202;
constexpr KeyCode kKeyCtrlC = 0x203;
constexpr KeyCode kKeyCtrlD = 0x204;
constexpr KeyCode kKeyCtrlE = 0x205;
constexpr KeyCode kKeyCtrlF = 0x206;
constexpr KeyCode kKeyCtrlG = 0x207;
constexpr KeyCode kKeyCtrlH = 0x208;
constexpr KeyCode kKeyCtrlI = 0x209;
constexpr KeyCode kKeyCtrlJ = 0x20A;
constexpr KeyCode kKeyCtrlK = 0x20B;
constexpr KeyCode kKeyCtrlL = 0x20C;
constexpr KeyCode kKeyCtrlM = 0x20D;
constexpr KeyCode kKeyCtrlN = 0x20E;
constexpr KeyCode kKeyCtrlO = 0x20F;
constexpr KeyCode kKeyCtrlP = 0x210;
constexpr KeyCode kKeyCtrlQ = 0x211;
constexpr KeyCode kKeyCtrlR = 0x212;
constexpr KeyCode kKeyCtrlS = 0x213;
constexpr KeyCode kKeyCtrlT = 0x214;
constexpr KeyCode kKeyCtrlU = 0x215;
constexpr KeyCode kKeyCtrlV = 0x216;
constexpr KeyCode kKeyCtrlW = 0x217;
constexpr KeyCode kKeyCtrlX = 0x218;
constexpr KeyCode kKeyCtrlY = 0x219;
constexpr KeyCode kKeyCtrlZ = 0x21A;

// Alt letters use scan codes, which follow the keyboard rows and not the alphabet: Q to P is
// 0x10-0x19, A to L 0x1E-0x26, Z to M 0x2C-0x32.
constexpr KeyCode kKeyAltQ = 0x110;
constexpr KeyCode kKeyAltW = 0x111;
constexpr KeyCode kKeyAltE = 0x112;
constexpr KeyCode kKeyAltR = 0x113;
constexpr KeyCode kKeyAltT = 0x114;
constexpr KeyCode kKeyAltY = 0x115;
constexpr KeyCode kKeyAltU = 0x116;
constexpr KeyCode kKeyAltI = 0x117;
constexpr KeyCode kKeyAltO = 0x118;
constexpr KeyCode kKeyAltP = 0x119;
constexpr KeyCode kKeyAltA = 0x11E;
constexpr KeyCode kKeyAltS = 0x11F;
constexpr KeyCode kKeyAltD = 0x120;
constexpr KeyCode kKeyAltF = 0x121;
constexpr KeyCode kKeyAltG = 0x122;
constexpr KeyCode kKeyAltH = 0x123;
constexpr KeyCode kKeyAltJ = 0x124;
constexpr KeyCode kKeyAltK = 0x125;
constexpr KeyCode kKeyAltL = 0x126;
constexpr KeyCode kKeyAltZ = 0x12C;
constexpr KeyCode kKeyAltX = 0x12D;
constexpr KeyCode kKeyAltC = 0x12E;
constexpr KeyCode kKeyAltV = 0x12F;
constexpr KeyCode kKeyAltB = 0x130;
constexpr KeyCode kKeyAltN = 0x131;
constexpr KeyCode kKeyAltM = 0x132;

// F1-F10 of each family: FunctionKey(kKeyF1, 3) is F3.
constexpr KeyCode FunctionKey(KeyCode f1OfFamily, int number) {
    // With kKeyCtrlF1 and 10 this is 0x25E + 9 = 0x267, Ctrl+F10; a number outside 1-10 is not
    // refused.
    return f1OfFamily + number - 1;
}
