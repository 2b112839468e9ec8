#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QAudioSink;
class QIODevice;

/// The cue player as it was before cues were scheduled ahead, kept as the benchmarks' baseline:
/// one low-latency output on the default device that plays preloaded cue samples: one voice per
/// sample, so playing a sample again restarts it while different samples sound together.
///
/// The output stays open while its owner lives. Nothing runs while all voices are silent: the
/// voices are mixed and written only while one sounds, in small slices, so a cue starts as soon
/// as it is raised instead of after a new stream has been set up and filled. Without a sound
/// device every play is dropped silently.
class ContinuousCuePlayer : public QObject
{
    Q_OBJECT

public:
    explicit ContinuousCuePlayer(QObject *parent = nullptr);
    ~ContinuousCuePlayer() override;

    /// Opens the default output (once). False, and nothing played later, when there is none.
    bool open();
    bool isOpen() const { return m_io != nullptr; }

    /// Loads a WAV file (PCM 8 to 32 bits or 32-bit float, any rate and channel count) into
    /// `slot` in the output's format; the output is opened first. False when the file cannot be
    /// read or played.
    bool load(int slot, const QString &path);
    bool isLoaded(int slot) const;

    /// Plays the slot's sample from its start; a sample already sounding restarts.
    void play(int slot);
    /// Silences every voice.
    void stop();

    bool isPlaying(int slot) const;
    /// How many voices sound now.
    int playingCount() const;

    /// The format the samples are played in (valid once open).
    QAudioFormat format() const { return m_format; }

private:
    struct Voice {
        std::vector<float> samples; // interleaved, in the output's rate and channel count
        qsizetype position = -1;    // next frame to play; -1 while silent
    };

    /// Mixes the sounding voices into as much as the output takes now.
    void feed();
    Voice *voice(int slot);
    const Voice *voice(int slot) const;

    QAudioFormat m_format;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_io = nullptr; // owned by m_sink
    bool m_openFailed = false;
    std::vector<Voice> m_voices;
    QTimer m_feedTimer;
    std::vector<float> m_mix;
    QByteArray m_out;
};
