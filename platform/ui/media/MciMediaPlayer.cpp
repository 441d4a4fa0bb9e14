// The media window's player over Qt Multimedia: a QMediaPlayer with an audio
// output (the back end needs one even without a sound device; it then plays
// silently at the medium's pace) and a video sink whose frames go to the
// window as images.
#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "ui/MciPlayer.h"

namespace {

// Adapts Qt Multimedia to the IMciPlayer interface: calls go down to m_player, and Qt's signals
// come back up as IMciPlayerEvents calls. The constructor connects the signals before a source can
// be set, so no early status is lost. The audio output and the sink are children of m_player and
// are deleted with it. m_events is borrowed and used without a null test, so it must stay valid
// for as long as the player exists.
class CMciMediaPlayer final : public IMciPlayer {
public:
  explicit CMciMediaPlayer(IMciPlayerEvents* events) : m_events(events) {
    m_audio = new QAudioOutput(&m_player);
    m_player.setAudioOutput(m_audio);
    m_sink = new QVideoSink(&m_player);
    m_player.setVideoSink(m_sink);
    QObject::connect(m_sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame& f) {
      // The sink can also report an empty frame, which has no picture to convert, so it is dropped
      // here.
      if (f.isValid()) m_events->OnPlayerFrame(f.toImage());
    });
    QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, [this](QMediaPlayer::PlaybackState st) {
      if (st == QMediaPlayer::StoppedState) m_events->OnPlayerStopped();
    });
    QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus st) {
      switch (st) {
        // Both states map to mediaLoaded, so one source can report it more than once and the
        // receiver must accept repeats.
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia: m_events->OnPlayerStatus(IMciPlayerEvents::mediaLoaded); break;
        case QMediaPlayer::InvalidMedia: m_events->OnPlayerStatus(IMciPlayerEvents::mediaInvalid); break;
        case QMediaPlayer::EndOfMedia: m_events->OnPlayerStatus(IMciPlayerEvents::mediaEnded); break;
        default: break;
      }
    });
    QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                     [this](QMediaPlayer::Error, const QString& text) { m_events->OnPlayerError(text); });
  }

  bool IsAvailable() const override { return m_player.isAvailable(); }
  void SetSource(const QString& path) override {
    // An empty URL makes Qt drop the current medium. Otherwise loading may finish later, with the
    // outcome arriving through the events.
    m_player.setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
  }
  void Play() override { m_player.play(); }
  void Pause() override { m_player.pause(); }
  void Stop() override { m_player.stop(); }
  bool IsPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
  void SetPosition(qint64 ms) override { m_player.setPosition(ms); }
  qint64 Position() const override { return m_player.position(); }
  qint64 Duration() const override { return m_player.duration(); }
  void SetPlaybackRate(double rate) override { m_player.setPlaybackRate(rate); }
  void SetVolume(float volume) override { m_audio->setVolume(volume); }
  QSize VideoSize() const override {
    if (!m_player.hasVideo()) return QSize(0, 0);
    QSize size = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
    // Metadata without a resolution yields an invalid QSize; the size of the sink's current frame
    // then stands in.
    if (!size.isValid()) size = m_sink->videoSize();
    return size.isValid() ? size : QSize(0, 0);
  }

private:
  IMciPlayerEvents* m_events;
  QMediaPlayer m_player;  // owns the audio output and the sink
  QAudioOutput* m_audio = nullptr;
  QVideoSink* m_sink = nullptr;
};

}  // namespace

// The caller owns the returned object.
IMciPlayer* MciCreatePlayer(IMciPlayerEvents* events) { return new CMciMediaPlayer(events); }
