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
#include <future>

#include "platform/sound/Mixer.h"

namespace {

// Pulled by the sink: every read is freshly mixed, so it never runs dry.
class TMixSource final : public QIODevice {
 public:
  explicit TMixSource(std::shared_ptr<TSoundMixCore> core) : core_(std::move(core)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 1 << 20; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 frames = maxSize / 4;
    core_->Render(reinterpret_cast<std::int16_t*>(data), std::size_t(frames));
    return frames * 4;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<TSoundMixCore> core_;
};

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
    TMixSource source(core);
    source.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    // Short enough that a channel stops counting as playing close to when it is last heard.
    sink.setBufferSize(format.bytesForDuration(60000));
    sink.start(&source);
    if (sink.error() != QAudio::NoError || sink.state() == QAudio::StoppedState) {
      started_.set_value("the sound device did not open");
      return;
    }
    started_.set_value("");
    exec();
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
