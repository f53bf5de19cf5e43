#ifndef CONSOLECODES_H
#define CONSOLECODES_H

// The console's message codes: the first byte of each message it takes or sends,
// and the block ids of its data blocks. The console's own list; the emulator
// uses no other, so a wrong code on the PC's side shows as a message the
// console does not take.

namespace ConsoleCode {

enum : int {
    // Channel parameters, both ways.
    Fader = 0x01,
    Mute = 0x02,
    Pfl = 0x03,
    HpfFreq = 0x04,
    LpfFreq = 0x05,
    HpfType = 0x06,
    LpfType = 0x07,
    EqSwitch = 0x08,
    EqBand = 0x09,
    CompSwitch = 0x0A,
    Compressor = 0x0B,
    GateSwitch = 0x0C,
    Gate = 0x0D,
    Delay = 0x0E,
    EqShelf = 0x0F,
    Pan = 0x10,
    FxSend = 0x11,
    BusAssign = 0x12,
    Param19 = 0x13,
    AuxSendLevel = 0x14,
    AuxSendTap = 0x15,
    Phantom = 0x16,
    Feedback = 0x17,
    Phase = 0x18,
    Gain = 0x19,
    // Effect engines.
    FxBlockSwitch = 0x1D,
    FxBlockType = 0x1E,
    FxPreset = 0x1F,
    FxBlockParam = 0x20,
    FxPresetStore = 0x21,
    FootSwitch = 0x22,
    // Feedback units, DCA groups, AUX pans, pads.
    FbSend = 0x27,
    FbBandSwitch = 0x28,
    DcaMember = 0x2A,
    AuxPan = 0x2B,
    Pad = 0x3A,
    // Link and whole-console messages.
    LinkRequest = 0xF0,
    LinkStatus = 0xF1,
    DataBlock = 0xF2,
    UserMode = 0xF3,
    StatusPoll = 0xF5,
    CopyResult = 0xF6,
    Identify = 0xF7,
    RtaState = 0xF9,
    Heartbeat = 0xFA,
    StereoLink = 0xFB,
    LinkMode = 0xFC,
    EqReset = 0xFD,
    Mp3 = 0xFE,
    Ping = 0xFF
};

} // namespace ConsoleCode

// Second byte of a data block message.
namespace ConsoleBlock {

enum : int {
    End = 0x00,
    Levels = 0x01,
    Eq = 0x09,
    FxSend = 0x11,
    AuxSendLevel = 0x14,
    Fx = 0xA0,
    Status = 0xF5
};

} // namespace ConsoleBlock

#endif // CONSOLECODES_H
