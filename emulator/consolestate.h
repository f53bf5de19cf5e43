#ifndef CONSOLESTATE_H
#define CONSOLESTATE_H

// The console's own records and the values beside them. The record types are
// the ones the PC mirrors; the values, defaults and rules here are the console's.

#include "alldata.h"

#include <QByteArray>

struct ConsoleState
{
    enum {
        Inputs = 15, Engines = 2, Outputs = 5, Units = 2, Groups = 6,
        FirstFx = 15, FirstOutput = 17, MainChannel = 21, FirstUnit = 35, FirstGroup = 37,
        Members = 22, NoPartner = 100, On = 127
    };

    InputChannelData input[Inputs];
    FxChannelData fx[Engines];
    OutputChannelData output[Outputs];
    FeedbackUnitData unit[Units];
    DcaGroupData dca[Groups];

    int userMode = 1;
    int footSwitch = 1;
    int mp3PlayMode = 1;
    int linkMode = 0;
    int mp3Enabled = 1;
    int rtaState = 0;
    // The two extra bytes of inputs 0-11 in the dump and the state image.
    bool extras = true;

    ConsoleState();

    // Factory state.
    void setFactory();
    // Default EQ of 5 bands (inputs, engines) or 15 (outputs).
    static void eqDefaults(qint32* gain, qint32* q, qint32* freq, int bands);
    // The partner of input 0-11 in the current link mode; -1 for any other channel.
    int pairOf(int ch) const;
    // The linked partner of input ch, or -1.
    int partnerOf(int ch) const;

    // The records and values as held, in no layout: every field, for a comparison
    // by another program built from the same record types. fromRecords() is false
    // for bytes of another size.
    QByteArray records() const;
    bool fromRecords(const QByteArray& bytes);

    // Effect block b (0-4) of an engine, with its size; nullptr for another b.
    static quint8* fxBlock(FxChannelData& r, int b, int* size);
};

#endif // CONSOLESTATE_H
