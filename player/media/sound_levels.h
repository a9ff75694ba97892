#pragma once

// The game's sound levels in the units of the mixer.
// Volume 0..100 percent (negative counts as 100) to hundredths of a decibel:
// 100 is 0 (full level), each percent below takes 0.35 dB, 0 is -35 dB.
int volumeToAttenuation(int volume);
// Pan -100 (left) .. 100 (right) to balance -10000 .. 10000: the far side is
// attenuated by that many hundredths of a decibel.
int panToBalance(int pan);
