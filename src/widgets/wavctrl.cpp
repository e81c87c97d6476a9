#include "wavctrl.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace tidora {

namespace {

bool LooksLikeWave(const QByteArray& data) {
    return data.size() > 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WAVE";
}

// How long a synchronous sound may hold the caller: its length from the byte rate of a plain
// "fmt " chunk, plus room for the audio system to start and drain. A sound that never starts must
// not hang the window.
int WaitLimitMs(const QByteArray& wave) {
    constexpr int kStartAllowanceMs = 3000;
    constexpr int kUnknownLengthMs = 10000;
    if (wave.size() < 32 || wave.mid(12, 4) != "fmt ") {
        return kUnknownLengthMs;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(wave.constData());
    const quint32 byteRate =
        bytes[28] | (bytes[29] << 8) | (bytes[30] << 16) | (static_cast<quint32>(bytes[31]) << 24);
    if (byteRate == 0) {
        return kUnknownLengthMs;
    }
    return static_cast<int>(qint64(wave.size()) * 1000 / byteRate) + kStartAllowanceMs;
}

// The one sound that plays at a time, as with the Windows call. QSoundEffect reads a file, so
// the wave is written to a temporary .wav that lives as long as it plays.
class WaveOutput : public QObject {
public:
    using QObject::QObject;

    static WaveOutput* instance(bool create) {
        static QPointer<WaveOutput> output;
        if (output == nullptr && create && QCoreApplication::instance() != nullptr) {
            // Owned by the application, so it goes before the audio system does.
            output = new WaveOutput(QCoreApplication::instance());
        }
        return output;
    }

    bool playing() const { return m_effect != nullptr && m_effect->isPlaying(); }

    void stop() {
        if (m_effect != nullptr) {
            m_effect->stop();
        }
        m_effect.reset();
        m_file.reset();
    }

    bool play(const QByteArray& wave, unsigned flags) {
        stop();
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/tidora-XXXXXX.wav");
        if (!m_file->open() || m_file->write(wave) != wave.size() || !m_file->flush()) {
            m_file.reset();
            return false;
        }
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl::fromLocalFile(m_file->fileName()));
        const bool loop = (flags & kSndLoop) != 0;
        m_effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
        m_effect->play();
        if ((flags & kSndAsync) == 0 && !loop) {
            return waitUntilDone(WaitLimitMs(wave));
        }
        return true;
    }

private:
    // A synchronous sound returns when it has ended. The effect loads and plays through the
    // event loop, so run one that leaves user input queued, as a blocking call would.
    bool waitUntilDone(int limitMs) {
        QSoundEffect* effect = m_effect.get();
        QEventLoop loop;
        connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
            if (!effect->isPlaying()) {
                loop.quit();
            }
        });
        connect(effect, &QSoundEffect::statusChanged, &loop, [&] {
            if (effect->status() == QSoundEffect::Error) {
                loop.quit();
            }
        });
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        if (effect->status() != QSoundEffect::Error) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        return effect->status() != QSoundEffect::Error;
    }

    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QSoundEffect> m_effect;
};

SoundCall& CurrentSoundCall() {
    static SoundCall call = MultimediaPlayWaveSound;
    return call;
}

}  // namespace

bool MultimediaPlayWaveSound(const QByteArray& wave, unsigned flags) {
    if (wave.isEmpty()) {
        if (WaveOutput* output = WaveOutput::instance(false)) {
            output->stop();
        }
        return true;
    }
    if (!LooksLikeWave(wave)) {
        if ((flags & kSndNoDefault) == 0) {
            QApplication::beep();
        }
        return false;
    }
    WaveOutput* output = WaveOutput::instance(true);
    if (output == nullptr) {
        return false;
    }
    if ((flags & kSndNoStop) != 0 && output->playing()) {
        return false;
    }
    return output->play(wave, flags);
}

bool PlayWaveSound(const QByteArray& wave, unsigned flags) {
    return CurrentSoundCall()(wave, flags);
}

SoundCall SetSoundCall(SoundCall call) {
    SoundCall previous = std::move(CurrentSoundCall());
    CurrentSoundCall() = call ? std::move(call) : SoundCall(MultimediaPlayWaveSound);
    return previous;
}

TepWave::TepWave(QObject* parent) : QObject(parent) {}

void TepWave::setData(const QByteArray& data) {
    m_data = data;
    emit changed();
}

bool TepWave::LoadFromStream(QIODevice& stream) {
    if (!stream.isReadable()) {
        return false;
    }
    setData(stream.readAll());
    return true;
}

bool TepWave::SaveToStream(QIODevice& stream) const {
    return stream.write(m_data) == m_data.size();
}

bool TepWave::LoadFromFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && LoadFromStream(file);
}

bool TepWave::SaveToFile(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && SaveToStream(file) && file.flush();
}

unsigned PlayFlags(TepWavePlayer::TepWavePlayOpts options) {
    unsigned flags = kSndMemory;
    if (options.testFlag(TepWavePlayer::wpoAsync)) {
        flags |= kSndAsync;
    }
    if (options.testFlag(TepWavePlayer::wpoNoDefault)) {
        flags |= kSndNoDefault;
    }
    if (options.testFlag(TepWavePlayer::wpoLoop)) {
        flags |= kSndLoop;
    }
    if (options.testFlag(TepWavePlayer::wpoNoStop)) {
        flags |= kSndNoStop;
    }
    return flags;
}

TepWavePlayer::TepWavePlayer(QObject* parent) : QObject(parent), m_wave(new TepWave(this)) {}

TepWavePlayer::~TepWavePlayer() {
    PlayWaveSound({}, 0);
}

void TepWavePlayer::Play() {
    emit beforePlay();
    if (m_enabled) {
        PlayWaveSound(m_wave->data(), PlayFlags(m_options));
    }
    emit afterPlay();
}

}  // namespace tidora
