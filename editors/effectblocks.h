#ifndef EFFECTBLOCKS_H
#define EFFECTBLOCKS_H

// The effect blocks of an engine as tables: the parameters of each block with
// their widgets and value texts, which sliders a block type enables, and the
// names of the effect presets.

#include <QString>

struct FxChannelData;

namespace EffectBlocks {

// Block numbers as on the wire (also the switch button ids).
enum Block { WahWah = 0, Distortion = 1, PitchShift = 2, ReverbDelay = 3, ModFx = 4, BlockCount = 5 };

// How a parameter byte is shown beside its slider.
enum class Law {
    Percent, Percent200, Freq8000, Freq1200, Freq1500, Ms, DecayTime, DelayTime, Pitch, LfoRate, FxLevel, Plain
};

struct Param {
    int block;
    int element;            // index into the block's byte array, 1..
    const char* caption;    // name label text
    const char* slider;     // object names in the page form
    const char* valueLabel;
    Law law;
};

// Every parameter of the five blocks, block by block in element order.
const Param* params(int* count);
// The parameter of a block element, or nullptr when the block has no such element.
const Param* param(int block, int element);
// Number of slider parameters of a block (0 for an unknown block).
int paramCount(int block);

QString valueText(Law law, int v);

// Object name of a block's on/off button, or nullptr for an unknown block.
const char* switchButton(int block);

// Byte of the block's type selector in the record: the element of the block's
// own array (wah filter, distortion type) or the block's entry of blockType.
enum { WahTypeElement = 4, DistortionTypeElement = 6 };
enum { ReverbPrograms = 12, ModFxTypes = 8, DistortionTypes = 7, WahTypes = 2 };

// Sliders (bit e for element e) that the type of a block enables; -1 when the
// block has no such table or the type is outside it.
int enabledElements(int block, int type);

// Preset names: numbers 1..20 are the factory presets (source texts, context
// "QLabel"); nullptr outside.
const char* factoryPresetName(int number);
enum { FactoryPresets = 20, UserModes = 20, PresetCount = 40 };
// Caption of a preset number: "用户 - n" above 20, else the factory name
// (the first one for numbers it does not know); translated.
QString presetCaption(int number);
// Record of effect channel 15 or 16, nullptr for any other channel.
FxChannelData* engine(int channel);
// Translation in the context the pages use for their own captions.
QString labelText(const char* source);

} // namespace EffectBlocks

#endif // EFFECTBLOCKS_H
