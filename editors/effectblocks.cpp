/*
 * Describes the effect blocks as constant tables and answers lookups on them: which slider and
 * label belong to a block element, how its byte reads as text, which sliders a block type enables
 * and what a preset is called. A caller takes a row from params or param and hands the row's law,
 * with the current value, to valueText. The masks and name lists are indexed by type, block or
 * preset number, so the order of their entries carries meaning. Numbers outside a table give
 * nullptr, 0, -1 or a fallback text instead of a read past its end.
 */
#include "effectblocks.h"

#include "alldata.h"

#include <QCoreApplication>

namespace EffectBlocks {

namespace {

// Slider and label names have to match the object names in the page form letter for letter, odd
// spellings included, since widgets are looked up by them. Element numbers start at 1 in each
// block. The elements that hold a type selector, 4 for WahWah and 6 for Distortion, have no row
// because no slider belongs to them.
const Param kParams[] = {
    { WahWah, 1, "Filter：", "horizontalSlider_WahWah_Filter", "label_WahWah_Filter_V", Law::Freq8000 },
    { WahWah, 2, "Auto Wah：", "horizontalSlider_WahWah_AutoWah", "label_WahWah_AutoWah_V", Law::Percent },
    { WahWah, 3, "Resonance：", "horizontalSlider_WahWah_Resonance", "label_WahWah_Resonance_V", Law::Percent },

    { Distortion, 1, "PreGain：", "horizontalSlider_Distortion_PreGain", "label_Distortion_PreGain_V", Law::Percent },
    { Distortion, 2, "Filter：", "horizontalSlider_Distortion_Filter", "label_Distortion_Filter_V", Law::Freq8000 },
    { Distortion, 3, "Resonance：", "horizontalSlider_Distortion_Resonance", "label_Distortion_Resonance_V", Law::Percent },
    { Distortion, 4, "RC-LPF：", "horizontalSlider_Distortion_RC_LPF", "label_Distortion_RC_LPF_V", Law::Freq1500 },
    { Distortion, 5, "PostGain：", "horizontalSlider_Distortion_PostGain", "label_Distortion_PostGain_V", Law::Percent },

    { PitchShift, 1, "1/2 Tone：", "horizontalSlider_Pitch_Tone", "label_Pitch_Tone_V", Law::Pitch },
    { PitchShift, 2, "Fine one：", "horizontalSlider_Pitch_FineOne", "label_Pitch_FineOne_V", Law::Plain },
    { PitchShift, 3, "Filter：", "horizontalSlider_Pitch_Filter", "label_Pitch_Filter_V", Law::Freq8000 },
    { PitchShift, 4, "Resonance：", "horizontalSlider_Pitch_Resonance", "label_Pitch_Resonance_V", Law::Percent },
    { PitchShift, 5, "Dry/Wet-Mix：", "horizontalSlider_Pitch_Dry_Wat_Mix", "label_Pitch_Dry_V", Law::Percent },

    { ReverbDelay, 1, "LevelRev：", "horizontalSlider_Reverb_LevelRev", "label_Reverb_LevelRev_V", Law::Percent },
    { ReverbDelay, 2, "PreHP：", "horizontalSlider_Reverb_PreHP", "label_Reverb_PreHP_V", Law::Freq1200 },
    { ReverbDelay, 3, "PreDelay：", "horizontalSlider_Reverb_PreDelay", "label_Reverb_PreDelay_V", Law::Ms },
    { ReverbDelay, 4, "TimeRev：", "horizontalSlider_Reverb_TimeRev", "label_Reverb_TimeRev_V", Law::Percent200 },
    { ReverbDelay, 5, "HDamp：", "horizontalSlider_Reverb_HDamp", "label_Reverb_HDamp_V", Law::Percent },
    { ReverbDelay, 6, "Tone：", "horizontalSlider_Reverb_Tone", "label_Reverb_Tone_V", Law::FxLevel },
    { ReverbDelay, 7, "ToneFreq：", "horizontalSlider_Reverb_ToneFreq", "label_Reverb_ToneFreq_V", Law::Plain },
    { ReverbDelay, 8, "LevelDel：", "horizontalSlider_Reverb_LevelDel", "label_Reverb_LevelDel_V", Law::Percent },
    { ReverbDelay, 9, "PreLP：", "horizontalSlider_Reverb_PreLP", "label_Reverb_PreLP_V", Law::Freq1500 },
    { ReverbDelay, 10, "TimeDel：", "horizontalSlider_Reverb_TimeDel", "label_Reverb_TimeDel_V", Law::DecayTime },
    { ReverbDelay, 11, "Feedback：", "horizontalSlider_Reverb_Feedback", "label_Reverb_Feedback_V", Law::Percent },

    { ModFx, 1, "Level：", "horizontalSlider_Mod_Level", "label_Mode_Level_V", Law::Percent },
    { ModFx, 2, "DelTime：", "horizontalSlider_Mod_DelTime", "label_Mode_DelTime_V", Law::DelayTime },
    { ModFx, 3, "Feedback：", "horizontalSlider_Mod_Feedback", "label_Mode_Feedback_V", Law::Percent },
    { ModFx, 4, "PreHP：", "horizontalSlider_Mod_PreHP", "label_Mode_PreHP_V", Law::Freq1200 },
    { ModFx, 5, "HDamp：", "horizontalSlider_Mod_HDamp", "label_Mode_HDamp_V", Law::Percent },
    { ModFx, 6, "Rate：", "horizontalSlider_Mod_Rate", "label_Mode_Rate_V", Law::LfoRate },
    { ModFx, 7, "Depth：", "horizontalSlider_Mod_Depth", "label_Mode_Depth_V", Law::Percent },
    { ModFx, 8, "TremShape：", "horizontalSlider_Mod_TremShape", "label_Mode_TremShape_V", Law::Plain },
};
constexpr int kParamCount = int(sizeof kParams / sizeof kParams[0]);

// Builds a mask with bits from..to set, both ends included: bits(6, 8) is 64 + 128 + 256 = 448.
// Bit 0 stays clear in the masks below because elements count from 1.
constexpr int bits(int from, int to)
{
    int m = 0;
    for (int e = from; e <= to; ++e)
        m |= 1 << e;
    return m;
}

// Reverb/delay programs: the reverb sliders are elements 1..7, the delay ones 8..11.
constexpr int kReverbOnly = bits(1, 7);
constexpr int kDelayOnly = bits(8, 11);
// Indexed by reverb program: 0..5 use the reverb sliders, 6, 7, 10 and 11 the delay sliders, 8 and
// 9 both groups. An entry left out would become 0 and disable every slider of that program.
const int kReverbEnabled[ReverbPrograms] = {
    kReverbOnly, kReverbOnly, kReverbOnly, kReverbOnly, kReverbOnly, kReverbOnly,
    kDelayOnly, kDelayOnly, kReverbOnly | kDelayOnly, kReverbOnly | kDelayOnly, kDelayOnly, kDelayOnly
};

// Mod-Fx elements: 1 Level, 2 DelTime, 3 Feedback, 4 PreHP, 5 HDamp, 6 Rate, 7 Depth, 8 TremShape.
constexpr int kChorusLike = bits(1, 7);
constexpr int kTremoloLike = bits(6, 8);
// Feedback, Rate and Depth only: 8 + 64 + 128 = 200. PreHP and HDamp lie between them, hence two
// ranges joined instead of one.
constexpr int kPhaserLike = bits(3, 3) | bits(6, 7);
constexpr int kVibrato = bits(6, 7);
const int kModEnabled[ModFxTypes] = {
    kChorusLike, kChorusLike, kTremoloLike, kPhaserLike, kChorusLike, kTremoloLike, kPhaserLike, kVibrato
};

// Entry 0 is preset number 1. The texts double as translation keys for labelText, so editing one
// also cuts it off from its translation.
const char* const kFactoryPresets[FactoryPresets] = {
    "房间 1", "房间 2", "小房间 1", "小房间 2", "大房间", "厅堂 1", "厅堂 2", "厅堂 3",
    "混响+延时 1", "混响+延时 2", "混响+延时 3", "混响+延时 4", "混响+延时 5", "混响+延时 6",
    "双延时+混响 1", "双延时+混响 2", "双延时+混响 3", "专业", "实力", "会议"
};

// In the order of the Block enum, which is the index used by switchButton.
const char* const kSwitchButtons[BlockCount] = {
    "toolButton_WahWah_SW", "toolButton_Distortion_SW", "toolButton_Pitch_SW",
    "toolButton_Reverb_SW", "toolButton_Mode_SW"
};

} // namespace

// Hands out the static table itself, which the caller must not free. count may be null when only
// the rows are wanted.
const Param* params(int* count)
{
    if (count)
        *count = kParamCount;
    return kParams;
}

// Matches on both numbers, as element 1 exists in each block. WahWah element 4 gives nullptr,
// being the type selector.
const Param* param(int block, int element)
{
    for (const Param& p : kParams)
        if (p.block == block && p.element == element)
            return &p;
    return nullptr;
}

int paramCount(int block)
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so WahWah counts 3 and ReverbDelay 11.
    for (const Param& p : kParams)
        n += p.block == block;
    return n;
}

QString valueText(Law law, int v)
{
    switch (law) {
    case Law::Percent: return AllData::percentText(v);
    case Law::Percent200: return AllData::percent200Text(v);
    case Law::Freq8000: return AllData::freq8000Text(v);
    case Law::Freq1200: return AllData::freq1200Text(v);
    case Law::Freq1500: return AllData::freq1500Text(v);
    case Law::Ms: return AllData::msText(v);
    case Law::DecayTime: return AllData::decayTimeText(v);
    case Law::DelayTime: return AllData::delayTimeText(v);
    case Law::Pitch: return AllData::pitchText(v);
    case Law::LfoRate: return AllData::lfoRateText(v);
    case Law::FxLevel: return AllData::fxLevelText(v);
    // Plain leaves the switch and falls to the bare number. With no default label, a compiler that
    // checks enum switches can point out a Law added without a case.
    case Law::Plain: break;
    }
    return QString::number(v);
}

const char* switchButton(int block)
{
    return (block >= 0 && block < BlockCount) ? kSwitchButtons[block] : nullptr;
}

int enabledElements(int block, int type)
{
    if (block == ReverbDelay && type >= 0 && type < ReverbPrograms)
        return kReverbEnabled[type];
    if (block == ModFx && type >= 0 && type < ModFxTypes)
        return kModEnabled[type];
    // In two's complement -1 has every bit set, so a test of bit e finds each slider enabled for
    // blocks without a table.
    return -1;
}

const char* factoryPresetName(int number)
{
    return (number >= 1 && number <= FactoryPresets) ? kFactoryPresets[number - 1] : nullptr;
}

// Returns the shared record, not a copy, so writes through the pointer change what all other users
// of AllData::fxData see.
FxChannelData* engine(int channel)
{
    const int k = AllData::indexIn(channel - AllData::FirstFx, AllData::FxCount);
    return k < 0 ? nullptr : &AllData::fxData[k];
}

QString labelText(const char* source)
{
    return QCoreApplication::translate("QLabel", source);
}

QString presetCaption(int number)
{
    // Numbers above 20 count on as user modes: 23 becomes 3. The text is translated before the
    // number goes in, so one translation with %1 serves them all.
    if (number > FactoryPresets)
        return labelText("用户 - %1").arg(number - FactoryPresets);
    const char* name = factoryPresetName(number);
    // Zero and negative numbers end here and show the first factory name.
    return labelText(name ? name : kFactoryPresets[0]);
}

} // namespace EffectBlocks
