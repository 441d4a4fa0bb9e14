// The media window's player (MciWnd.h), behind an interface so that the
// window layer does not link the multimedia back end: the player lives in
// the module ui_media (with Qt Multimedia, the sound server's client and the
// codecs), opened when a window first opens a medium.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

// What the player tells its window, as it happens.
class IMciPlayerEvents {
public:
  enum MediaStatus { mediaLoaded, mediaInvalid, mediaEnded };
  virtual void OnPlayerFrame(const QImage& frame) = 0;
  virtual void OnPlayerStatus(MediaStatus status) = 0;
  // The player stopped by itself (the end, an error), not on a command.
  virtual void OnPlayerStopped() = 0;
  virtual void OnPlayerError(const QString& text) = 0;

protected:
  ~IMciPlayerEvents() = default;
};

// One medium's playback. Positions and lengths are milliseconds.
class IMciPlayer {
public:
  virtual ~IMciPlayer() = default;
  // The back end can play at all (it found its media framework).
  virtual bool IsAvailable() const = 0;
  // Loads a local file (an absolute path; empty: none); the outcome comes
  // as OnPlayerStatus or OnPlayerError.
  virtual void SetSource(const QString& path) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Stops and rewinds.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void SetPosition(qint64 ms) = 0;
  virtual qint64 Position() const = 0;
  virtual qint64 Duration() const = 0;
  virtual void SetPlaybackRate(double rate) = 0;
  virtual void SetVolume(float volume) = 0;  // 0 to 1
  // The video's size; 0 by 0 for a medium without video.
  virtual QSize VideoSize() const = 0;
};

// The module's entry point (C linkage, found by name): a player that tells
// events; the caller owns it, and events outlives it.
#define MCI_PLAYER_MODULE "ui_media.so"
#define MCI_PLAYER_ENTRY "MciCreatePlayer"
extern "C" IMciPlayer* MciCreatePlayer(IMciPlayerEvents* events);
using MciCreatePlayerFn = IMciPlayer* (*)(IMciPlayerEvents* events);
