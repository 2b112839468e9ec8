#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class QAudioSink;
class QIODevice;

/// Plays preloaded cue samples on the default output device: one voice per sample, so playing a
/// sample again restarts it while different samples sound together.
///
/// A voice has an output stream only around its cue: the stream opens when the cue is played or
/// scheduled, takes the whole cue in one write (with the silence before a scheduled cue's instant
/// and a short tail after it) and closes once that has played out. The sound server then holds
/// everything the cue needs, so a busy process cannot break it up, and nothing streams between
/// cues. Without a sound device every play is dropped silently.
class CuePlayer : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    /// How long after its instant a scheduled cue still takes the play that raises it.
    static constexpr std::chrono::milliseconds raiseWindow{1000};

    explicit CuePlayer(QObject *parent = nullptr);
    ~CuePlayer() override;

    /// Finds the default output and the format to play in (once). False, and nothing played
    /// later, when there is none. Opens no stream.
    bool open();
    bool isOpen() const { return m_format.isValid() && !m_openFailed; }

    /// Loads a WAV file (PCM 8 to 32 bits or 32-bit float, any rate and channel count) into
    /// `slot` in the output's format; the output is found first. False when the file cannot be
    /// read or played.
    bool load(int slot, const QString &path);
    bool isLoaded(int slot) const;

    /// Plays the slot's sample from its start now; a sample already sounding restarts. The play
    /// that raises a cue scheduled for about now is that cue: it sounds once, on its instant.
    void play(int slot);
    /// Queues the slot's sample to start at `due`, written to the sound server at once.
    void schedule(int slot, Clock::time_point due);
    /// Drops every scheduled cue that has not started yet; sounding ones play on.
    void cancelScheduled();
    /// Silences every voice and closes its stream.
    void stop();

    /// Whether the slot's sample sounds now (not while it waits for its instant).
    bool isPlaying(int slot) const;
    /// How many voices sound now.
    int playingCount() const;
    /// How many output streams are open (sounding or waiting for their instant).
    int openStreamCount() const;

    /// The format the samples are played in (valid once open).
    QAudioFormat format() const { return m_format; }

private:
    struct Voice {
        std::vector<float> samples; // interleaved, in the output's rate and channel count
        std::unique_ptr<QAudioSink> sink;
        QIODevice *io = nullptr; // owned by sink
        QByteArray pending;      // what the stream has not taken yet
        Clock::time_point start; // the first sample's instant
        Clock::time_point end;   // the last sample's
        Clock::time_point closeAt;
        bool awaitingRaise = false; // scheduled, and its play has not come yet
    };

    void begin(Voice &v, Clock::time_point due, bool scheduled);
    void close(Voice &v);
    /// Writes what streams still lack and closes those that played out; then sleeps until the
    /// next of these is due.
    void service();
    Voice *voice(int slot);
    const Voice *voice(int slot) const;

    QAudioDevice m_device;
    QAudioFormat m_format;
    bool m_openFailed = false;
    std::vector<Voice> m_voices;
    QTimer m_serviceTimer;
};
