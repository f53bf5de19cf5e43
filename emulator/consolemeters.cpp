// The console's meters and MP3 player: the status block and what time does to them.

#include "consolemodel.h"

#include "consolefields.h"

#include <cmath>

using namespace consolefields;

// Writes all left levels first, then the right ones. The right half starts at input 12 and output
// 2, so a change to either start shifts every byte after it.
QByteArray ConsoleModel::statusBlock() const
{
    QByteArray b = bytes({wire(ConsoleCode::DataBlock), wire(ConsoleBlock::Status)});
    const auto level = [&b](int v) { b.append(char(qBound(0, v, 255))); };
    for (const InputChannelData& r : st.input)
        level(r.levelL);
    for (const FxChannelData& r : st.fx)
        level(r.levelL);
    for (const OutputChannelData& r : st.output)
        level(r.levelL);
    level(mainLevelL);
    for (int ch = 12; ch < State::Inputs; ++ch)
        level(st.input[ch].levelR);
    for (const FxChannelData& r : st.fx)
        level(r.levelR);
    for (int out = 2; out < State::Outputs; ++out)
        level(st.output[out].levelR);
    level(mainLevelR);

    const auto be16 = [&b](int v) {
        v = qBound(0, v, 0xffff);
        b.append(char(v >> 8));
        b.append(char(v & 0xff));
    };
    b.append(char(opts.mp3Present ? 1 : 0));
    b.append(char(player.status));
    be16(player.files.size());
    be16(player.current);
    be16(player.time);
    // A recording has no length yet, so these two bytes are left out and the name starts two bytes
    // earlier.
    if (player.status != Recording)
        be16(trackLength(player.current));
    // recordings + 1 is the number finishRecording will use, so the first recording already shows
    // as REC001.mp3. Otherwise a track number outside the list gives an empty name and a length
    // byte of 0.
    QByteArray name = player.status == Recording
        ? QStringLiteral("REC%1.mp3").arg(player.recordings + 1, 3, 10, QLatin1Char('0')).toUtf8()
        : player.files.value(player.current - 1).toUtf8();
    if (name.size() > 255)
        name.truncate(255);
    b.append(char(name.size()));
    b.append(name);
    return b;
}

void ConsoleModel::updateMeters()
{
    ++meterStep;
    const double t = meterStep * 0.3;
    // The sine is scaled to 0..1 first, so readings run from 20 to 110. The index shifts the phase
    // to keep neighbouring meters apart.
    const auto wave = [t](int i, double speed) { return int(20 + 90 * (0.5 + 0.5 * std::sin(t * speed + i * 1.7))); };
    for (int ch = 0; ch < State::Inputs; ++ch) {
        // Input meters show the signal before the mute.
        st.input[ch].levelL = wave(ch, 1.0);
        st.input[ch].levelR = ch >= 12 ? wave(ch + 20, 1.1) : 0;
    }
    for (int fx = 0; fx < State::Engines; ++fx) {
        FxChannelData& r = st.fx[fx];
        r.levelL = r.mute == On ? 0 : wave(fx + 15, 0.7);
        r.levelR = r.mute == On ? 0 : wave(fx + 35, 0.75);
    }
    for (int out = 0; out < State::Outputs; ++out) {
        OutputChannelData& r = st.output[out];
        r.levelL = r.mute == On ? 0 : wave(out + 40, 0.8);
        r.levelR = r.mute == On || out < 2 ? 0 : wave(out + 60, 0.85);
    }
    // The main meters copy output 4, so this must follow the output loop; muting that output
    // brings them to 0 as well.
    mainLevelL = st.output[4].levelL;
    mainLevelR = st.output[4].levelR;
}

int ConsoleModel::trackLength(int track) const
{
    // Derived from the number alone, so a track keeps its length: track 1 gives 167 seconds, track
    // 4 gives 120 + 188 % 150 = 158.
    return 120 + (track * 47) % 150;
}

void ConsoleModel::mp3Command(int button)
{
    if (!opts.mp3Present)
        return;
    // The counter goes up before the name is built. The new file joins the end of the list, and
    // the current track stays selected.
    const auto finishRecording = [this] {
        ++player.recordings;
        player.files.append(QStringLiteral("REC%1.mp3").arg(player.recordings, 3, 10, QLatin1Char('0')));
        player.status = Stopped;
        player.time = 0;
    };
    switch (button) {
    case 0: // previous
    case 1: // next
        if (player.status != Recording)
            nextTrack(button == 0 ? -1 : 1);
        break;
    case 2: // play / pause
        if (player.status == Playing)
            player.status = Paused;
        else if (player.status == Recording)
            finishRecording();
        else
            player.status = Playing;
        break;
    case 3: // record on / off
        if (player.status == Recording) {
            finishRecording();
        } else {
            player.status = Recording;
            player.time = 0;
            player.elapsedMs = 0;
        }
        break;
    default:
        break;
    }
}

void ConsoleModel::nextTrack(int step)
{
    const int count = player.files.size();
    if (count == 0)
        return;
    // Only a forward step is random, and it may pick the same track again. Otherwise the number
    // wraps both ways: with 9 tracks, -1 from track 1 gives (-1 + 9) % 9 + 1 = 9.
    if (step > 0 && st.mp3PlayMode == 3)
        player.current = 1 + int(rng.bounded(count));
    else
        player.current = ((player.current - 1 + step) % count + count) % count + 1;
    player.time = 0;
    player.elapsedMs = 0;
}

void ConsoleModel::advance(int ms)
{
    if (player.status != Playing && player.status != Recording)
        return;
    // Part seconds carry over to the next call: 2500 ms counts two seconds and keeps 500.
    player.elapsedMs += ms;
    while (player.elapsedMs >= 1000) {
        player.elapsedMs -= 1000;
        if (player.time < 0xffff)
            ++player.time;
        // A recording has no end here; its time just stops rising at 65535.
        if (player.status != Playing || player.time < trackLength(player.current))
            continue;
        // End of the song, by play mode: repeat one, random, or in order up to the last.
        if (st.mp3PlayMode == 2) {
            player.time = 0;
        } else if (st.mp3PlayMode == 3 || player.current < player.files.size()) {
            nextTrack(1);
        } else {
            player.status = Stopped;
            player.current = 1;
            player.time = 0;
        }
    }
}
