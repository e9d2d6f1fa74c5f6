// SPDX-License-Identifier: MIT
// QAudioSink output on its own thread.
#include "platform/sound/DeviceOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <functional>
#include <future>
#include <mutex>

#include "platform/sound/Mixer.h"

namespace {

// Pulled by the sink: every read is freshly mixed, so it never runs dry. Once nothing has played
// for longer than the sink holds, only silence is queued and onQuiet is called.
class TMixSource final : public QIODevice {
 public:
  TMixSource(std::shared_ptr<TSoundMixCore> core, qint64 quietBytes, std::function<void()> onQuiet)
      : core_(std::move(core)), quietBytes_(quietBytes), onQuiet_(std::move(onQuiet)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 1 << 20; }
  void Woken() { silentBytes_ = 0; }
  bool Quiet() const { return silentBytes_ > quietBytes_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 frames = maxSize / 4;
    auto* samples = reinterpret_cast<std::int16_t*>(data);
    core_->Render(samples, std::size_t(frames));
    // What was queued counts, not what plays now: a short sound may start and end in one read.
    if (std::any_of(samples, samples + frames * 2, [](std::int16_t v) { return v != 0; })) {
      silentBytes_ = 0;
    } else if (!Quiet()) {
      silentBytes_ += frames * 4;
      if (Quiet()) onQuiet_();
    }
    return frames * 4;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<TSoundMixCore> core_;
  const qint64 quietBytes_;
  std::function<void()> onQuiet_;
  qint64 silentBytes_ = 0;
};

// Where a buffer that starts sends its wake-up; cleared before the sink goes, since buffers may
// outlive it.
struct TWakeTarget {
  std::mutex lock;
  QObject* target = nullptr;
};

void Unwake(TSoundMixCore& core, TWakeTarget& wake) {
  core.SetWakeup(nullptr);
  std::lock_guard hold(wake.lock);
  wake.target = nullptr;
}

class TSinkThread final : public QThread, public TDeviceOutput {
 public:
  using MakeCore = std::function<std::shared_ptr<TSoundMixCore>(std::uint32_t)>;

  explicit TSinkThread(MakeCore makeCore) : makeCore_(std::move(makeCore)) {}
  ~TSinkThread() override {
    quit();
    wait();
  }

  // Empty when the sink started.
  std::string WaitForStart() { return started_.get_future().get(); }

 protected:
  void run() override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      started_.set_value("no sound output device");
      return;
    }
    QAudioFormat format;
    format.setSampleRate(
        device.preferredFormat().sampleRate() > 0 ? device.preferredFormat().sampleRate() : 48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) format.setSampleRate(48000);
    if (!device.isFormatSupported(format)) {
      started_.set_value("the sound device takes no 16-bit stereo");
      return;
    }
    auto core = makeCore_(std::uint32_t(format.sampleRate()));
    QAudioSink sink(device, format);
    // Suspended while only silence is queued, so an idle table costs no pulls; a buffer that
    // starts resumes it, and what it hears first is at most the sink's own silence.
    TMixSource* mix = nullptr;
    auto suspend = [&sink, &mix, core] {
      if (mix->Quiet() && !core->AnyPlaying() && sink.state() != QAudio::SuspendedState)
        sink.suspend();
    };
    TMixSource source(core, format.bytesForDuration(120000), [&sink, suspend] {
      QMetaObject::invokeMethod(&sink, suspend, Qt::QueuedConnection);
    });
    mix = &source;
    source.open(QIODevice::ReadOnly);
    auto wake = std::make_shared<TWakeTarget>();
    wake->target = &sink;
    core->SetWakeup([wake, &sink, &source] {
      std::lock_guard hold(wake->lock);
      if (!wake->target) return;
      QMetaObject::invokeMethod(
          wake->target,
          [&sink, &source] {
            source.Woken();
            if (sink.state() == QAudio::SuspendedState) sink.resume();
          },
          Qt::QueuedConnection);
    });
    // Short enough that a channel stops counting as playing close to when it is last heard.
    sink.setBufferSize(format.bytesForDuration(60000));
    sink.start(&source);
    if (sink.error() != QAudio::NoError || sink.state() == QAudio::StoppedState) {
      Unwake(*core, *wake);
      started_.set_value("the sound device did not open");
      return;
    }
    started_.set_value("");
    exec();
    Unwake(*core, *wake);
    sink.stop();
  }

 private:
  MakeCore makeCore_;
  std::promise<std::string> started_;
};

}  // namespace

std::unique_ptr<TDeviceOutput> TDeviceOutput::Open(
    const std::function<std::shared_ptr<TSoundMixCore>(std::uint32_t rate)>& makeCore,
    std::string* error) {
  if (!QCoreApplication::instance()) {
    if (error) *error = "no application for the sound device";
    return nullptr;
  }
  auto thread = std::make_unique<TSinkThread>(makeCore);
  thread->start();
  const std::string failure = thread->WaitForStart();
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;  // the thread has already returned from run()
  }
  return thread;
}
