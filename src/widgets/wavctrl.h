// A wave sound held in memory and a small player for it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

class QIODevice;

namespace tidora {

// Flags of the simple sound call; the values are those of the Windows call they stand for (not
// named like its macros, so that the two can meet in one file).
enum SoundFlag : unsigned {
    kSndSync = 0x0000,       // return when the sound has ended
    kSndAsync = 0x0001,      // return at once
    kSndNoDefault = 0x0002,  // stay silent when the data is not a playable wave
    kSndMemory = 0x0004,     // the data is the wave itself, not a file name
    kSndLoop = 0x0008,       // repeat until stopped (implies kSndAsync)
    kSndNoStop = 0x0010,     // fail instead of cutting off a sound being played
};

// The UI side's simple sound call: plays a complete wave file held in memory. Empty data stops
// the sound being played. Returns false when nothing could be played.
using SoundCall = std::function<bool(const QByteArray& wave, unsigned flags)>;

bool PlayWaveSound(const QByteArray& wave, unsigned flags);
// Replaces the sound call (tests record the calls instead of making noise); an empty call
// restores the Qt Multimedia one. Returns the call that was in place.
SoundCall SetSoundCall(SoundCall call);
// The default sound call, through Qt Multimedia.
bool MultimediaPlayWaveSound(const QByteArray& wave, unsigned flags);

// The bytes of a complete wave file.
class TepWave : public QObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray data READ data WRITE setData NOTIFY changed)

public:
    explicit TepWave(QObject* parent = nullptr);

    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data);
    bool empty() const { return m_data.isEmpty(); }
    void Assign(const TepWave& source) { setData(source.data()); }

    bool LoadFromStream(QIODevice& stream);
    bool SaveToStream(QIODevice& stream) const;
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path) const;

signals:
    void changed();

private:
    QByteArray m_data;
};

// Plays its wave through the sound call.
class TepWavePlayer : public QObject {
    Q_OBJECT

public:
    enum TepWavePlayOpt {
        wpoSync = 0x01,
        wpoAsync = 0x02,
        wpoNoDefault = 0x04,
        wpoLoop = 0x08,
        wpoNoStop = 0x10,
    };
    Q_DECLARE_FLAGS(TepWavePlayOpts, TepWavePlayOpt)
    Q_FLAG(TepWavePlayOpts)

private:
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(TepWavePlayOpts options READ options WRITE setOptions)

public:
    explicit TepWavePlayer(QObject* parent = nullptr);
    // Stops any sound being played first, so none outlives its player.
    ~TepWavePlayer() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    TepWavePlayOpts options() const { return m_options; }
    void setOptions(TepWavePlayOpts options) { m_options = options; }
    // The player owns its wave; assigning copies the given one.
    TepWave* wave() const { return m_wave; }
    void setWave(const TepWave& wave) { m_wave->Assign(wave); }

    void Play();

signals:
    void beforePlay();
    void afterPlay();

private:
    bool m_enabled = true;
    TepWavePlayOpts m_options = wpoSync;
    TepWave* m_wave;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TepWavePlayer::TepWavePlayOpts)

// The sound call's flags for a player's options.
unsigned PlayFlags(TepWavePlayer::TepWavePlayOpts options);

}  // namespace tidora
