// The sound player and its script routines against the real libraries. The
// default sound device is an ALSA file device set up in a temporary folder:
// what is played lands in a raw file of 32-bit float samples, and recording
// reads a raw file of our own, so no sound hardware is needed. sox makes the
// WAV and MP3 tones.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "bindings/libs/sound_importer.h"
#include "platform/classes/thread.h"
#include "platform/sound/sound_pack.h"
#include "tests/support/local_server.h"
#include "tests/support/run_command.h"
#include "tests/support/script_host.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kToneHz = 440;
constexpr int kInputHz = 1000;
constexpr int kRate = 44100;

// The folder with the device files and the tones, for the whole program: the
// libraries read the device set-up once.
class TSoundSetUp : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string conf = Folder.File("asound.conf");
    Folder.Write("asound.conf",
                 "pcm.!default { type asym; playback.pcm \"speaker\"; capture.pcm \"microphone\" }\n"
                 "pcm.speaker { type file; slave.pcm \"null\"; format \"raw\"; file \"" +
                     Folder.File("speaker.raw") +
                     "\" }\n"
                     "pcm.microphone { type file; slave.pcm \"null\"; format \"raw\"; file \"/dev/null\"; infile \"" +
                     Folder.File("microphone.raw") + "\" }\n");
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
    // One second of a stereo tone as the microphone hears it.
    std::string samples;
    for (int k = 0; k < kRate; ++k) {
      const float value = 0.5f * std::sin(2.0f * static_cast<float>(M_PI) * kInputHz * k / kRate);
      for (int channel = 0; channel < 2; ++channel) samples.append(reinterpret_cast<const char*>(&value), 4);
    }
    Folder.Write("microphone.raw", samples);
    int code = 0;
    RunCommand("cd '" + Folder.Path().string() + "' && sox -n -r 44100 -c 1 -b 16 tone.wav synth 0.5 sine " +
                   std::to_string(kToneHz) + " && sox tone.wav tone.mp3 2>/dev/null",
               &code);
    ToolsMissing = code != 0;
  }
  TTempFolder Folder;
  bool ToolsMissing = false;
};
TSoundSetUp* setUp = static_cast<TSoundSetUp*>(::testing::AddGlobalTestEnvironment(new TSoundSetUp));

std::vector<float> readFloats(const std::string& FileName) {
  const std::string bytes = ReadFileBytes(FileName);
  std::vector<float> samples(bytes.size() / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// The frequency of a tone in mono samples, from the times it rises through
// zero (a swing from below -0.1 to above 0.1), between the first and the last
// rise: the silence an MP3 coder adds at the ends counts for nothing.
double frequencyOf(const std::vector<float>& Samples, int Rate) {
  std::vector<std::size_t> rises;
  bool low = false;
  for (std::size_t k = 0; k < Samples.size(); ++k) {
    if (Samples[k] < -0.1f) low = true;
    if (low && Samples[k] > 0.1f) {
      rises.push_back(k);
      low = false;
    }
  }
  if (rises.size() < 2) return 0;
  return static_cast<double>(rises.size() - 1) * Rate / static_cast<double>(rises.back() - rises.front());
}

// The first channel's samples of WAV file, through sox.
std::vector<float> wavFirstChannel(const std::string& FileName, const std::string& Raw) {
  RunCommand("sox '" + FileName + "' -t raw -e float -b 32 '" + Raw + "' remix 1");
  return readFloats(Raw);
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (setUp->ToolsMissing) GTEST_SKIP() << "sox with MP3 support is not installed";
    ASSERT_EQ(LoadSoundLibraries(SystemSoundLibraries()), kSoundLoaded);
  }
  void TearDown() override {
    UnloadSoundPack();
    while (CheckSynchronize()) {
    }
  }
  std::string file(const std::string& Name) const { return setUp->Folder.File(Name); }

  // Runs the program text Body with the sound routines and a Print routine.
  std::unique_ptr<TScriptHost> runScript(const std::string& Body) {
    auto host = std::make_unique<TScriptHost>("program Sound;\n" + Body);
    host->Compiler.OnAddClassImporter = [](const TAddImporterProc& AddImporter) {
      AddImporter(TvpUOSImport::StaticClass());
    };
    EXPECT_TRUE(host->CompileAndRun()) << (host->Messages.empty() ? "" : host->Messages.front());
    return host;
  }
};

TEST_F(SoundTest, LoaderGivenAbsentNamesAnswersTheFailureCode) {
  UnloadSoundPack();
  TSoundLibraryPlaces absent;
  for (TSoundLibraryPlace& place : absent) place = {file("none.so"), "libnone-velko.so.9"};
  EXPECT_EQ(LoadSoundLibraries(absent), kSoundLoadFailed);
  EXPECT_FALSE(SoundLibraryLoaded(slPortAudio));
  EXPECT_THROW(CreateSoundPlayer(0).AddIntoDevOut(), ESoundError);
}

// Plays the tone file through a script; the end routine runs once, on this
// (the main) thread, only when queued calls are processed after the sound ended.
TEST_F(SoundTest, PlayExRunsTheEndRoutineOnceOnTheMainThreadAfterTheSound) {
  for (const char* name : {"tone.wav", "tone.mp3"}) {
    SCOPED_TRACE(name);
    auto host = runScript(
        "procedure Started; begin Print('begin') end;\n"
        "procedure Ended; begin Print('end') end;\n"
        "begin\n"
        "  uos_PlayEx(3, '" +
        file(name) +
        "', 0, @Ended);\n"
        "  Print('returned');\n"
        "end.");
    ASSERT_EQ(host->Exception, "");
    FindSoundPlayer(3)->WaitForEnd();
    EXPECT_EQ(host->Printed, std::vector<std::string>{"returned"});
    EXPECT_EQ(FindSoundPlayer(3)->LastError(), "");
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_FALSE(CheckSynchronize());
    EXPECT_EQ(host->Printed, (std::vector<std::string>{"returned", "end"}));
    const std::vector<float> played = readFloats(file("speaker.raw"));
    // The MP3 coder adds a little silence at both ends.
    EXPECT_GE(played.size(), kRate / 2);
    EXPECT_NEAR(frequencyOf(played, kRate), kToneHz, 5);
  }
}

TEST_F(SoundTest, BeginRoutineRunsFirstAndOnlyOnceQueuedCallsRun) {
  auto host = runScript(
      "procedure Started; begin Print('begin') end;\n"
      "procedure Ended; begin Print('end') end;\n"
      "begin\n"
      "  uos_PlayEx(0, '" +
      file("tone.wav") +
      "', @Started, @Ended);\n"
      "end.");
  FindSoundPlayer(0)->WaitForEnd();
  EXPECT_TRUE(host->Printed.empty());
  CheckSynchronize();
  EXPECT_EQ(host->Printed, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(SoundTest, PathsOtherThanLowerCaseHttpAndFtpAreFiles) {
  for (const char* path : {"https://127.0.0.1:1/tone.mp3", "HTTP://127.0.0.1:1/tone.mp3", "no such file.wav"}) {
    SCOPED_TRACE(path);
    // The helpers made for routines of a player that never plays go with it.
    auto host = runScript(std::string("procedure Ended; begin end;\nbegin uos_PlayEx(1, '") + path +
                          "', @Ended, @Ended); end.");
    EXPECT_EQ(host->Exception, std::string("ESoundError: The sound file ") + path + " is not found");
  }
}

TEST_F(SoundTest, HttpAndFtpStreamsPlay) {
  const std::string folder = setUp->Folder.Path().string();
  for (const char* scheme : {"http", "ftp"}) {
    SCOPED_TRACE(scheme);
    std::filesystem::remove(file("speaker.raw"));
    TLocalServer server = std::string(scheme) == "http"
                              ? TLocalServer::Http(folder)
                              : TLocalServer::Ftp(folder, "player", std::to_string(std::random_device{}()));
    ASSERT_TRUE(server.Running()) << "the loopback server cannot start (python3, pyftpdlib)";
    auto host = runScript(std::string("begin uos_Play(2, '") + scheme +
                          "://127.0.0.1:" + std::to_string(server.Port()) + "/tone.mp3'); end.");
    ASSERT_EQ(host->Exception, "");
    FindSoundPlayer(2)->WaitForEnd();
    EXPECT_EQ(FindSoundPlayer(2)->LastError(), "");
    const std::vector<float> played = readFloats(file("speaker.raw"));
    EXPECT_GE(played.size(), kRate / 2);
    EXPECT_NEAR(frequencyOf(played, kRate), kToneHz, 5);
  }
}

TEST_F(SoundTest, StreamThatCannotBeFetchedEndsThePlayerWithTheReason) {
  TLocalServer server = TLocalServer::Http(setUp->Folder.Path().string());
  ASSERT_TRUE(server.Running()) << "the loopback server cannot start (python3)";
  auto host = runScript(
      "procedure Ended; begin Print('end') end;\n"
      "begin uos_PlayEx(2, 'http://127.0.0.1:" +
      std::to_string(server.Port()) + "/none.mp3', 0, @Ended); end.");
  FindSoundPlayer(2)->WaitForEnd();
  EXPECT_THAT(FindSoundPlayer(2)->LastError(), testing::HasSubstr("404"));
  CheckSynchronize();
  EXPECT_EQ(host->Printed, std::vector<std::string>{"end"});
}

// A server that takes connections and never answers.
class TSilentServer {
 public:
  TSilentServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(socket_, 4);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~TSilentServer() { ::close(socket_); }
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

TEST_F(SoundTest, StopEndsAStreamStillWaitingForItsServer) {
  TSilentServer server;
  auto host = runScript("procedure Ended; begin Print('end') end;\nbegin uos_PlayEx(6, 'http://127.0.0.1:" +
                        std::to_string(server.Port()) + "/radio.mp3', 0, @Ended); end.");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  FindSoundPlayer(6)->Stop();
  FindSoundPlayer(6)->WaitForEnd();
  CheckSynchronize();
  EXPECT_EQ(host->Printed, std::vector<std::string>{"end"});
}

// Records until the file holds more than the microphone's second, then stops.
void recordAWhile(TSoundPlayer& Player, const std::string& FileName) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto recordedBytes = [&] {
    std::error_code absent;
    const std::uintmax_t size = std::filesystem::file_size(FileName, absent);
    return absent ? 0 : size;
  };
  while (recordedBytes() < 2u * 2 * kRate * 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Player.Stop();
  Player.WaitForEnd();
}

TEST_F(SoundTest, RecordWritesTheInputAndSendsItToTheSpeakerOnlyWhenListening) {
  for (bool listen : {false, true}) {
    SCOPED_TRACE(listen);
    std::filesystem::remove(file("speaker.raw"));
    const std::string recorded = file(listen ? "listened.wav" : "recorded.wav");
    auto host = runScript("begin uos_Record(4, '" + recorded + "', " + (listen ? "True" : "False") + "); end.");
    ASSERT_EQ(host->Exception, "");
    recordAWhile(*FindSoundPlayer(4), recorded);
    EXPECT_EQ(FindSoundPlayer(4)->LastError(), "");
    std::vector<float> samples = wavFirstChannel(recorded, file("recorded.raw"));
    ASSERT_GE(samples.size(), static_cast<std::size_t>(kRate));
    samples.resize(kRate);
    EXPECT_NEAR(frequencyOf(samples, kRate), kInputHz, 5);
    EXPECT_EQ(std::filesystem::exists(file("speaker.raw")), listen);
  }
}

TEST_F(SoundTest, UnloadingStopsRunningPlayersWhoseEndRoutinesStillRun) {
  auto host = runScript(
      "procedure Ended; begin Print('end') end;\n"
      "begin\n"
      "  uos_RecordEx(5, '" +
      file("unloaded.wav") +
      "', False, 0, @Ended);\n"
      "  uos_unloadlib;\n"
      "  Print(uos_LoadLib);\n"
      "end.");
  EXPECT_EQ(host->Exception, "");
  EXPECT_EQ(FindSoundPlayer(5), nullptr);
  CheckSynchronize();
  EXPECT_EQ(host->Printed, (std::vector<std::string>{"0", "end"}));
}

TEST_F(SoundTest, PlayerIndexesOutOfRangeRaiseWhileControlsIgnoreUnknownPlayers) {
  auto host = runScript(
      "begin\n"
      "  uos_Pause(77); uos_RePlay(77); uos_Stop(-5);\n"
      "  Print(uos_GetVersion);\n"
      "  try uos_Play(-1, 'x.wav') except on E: Exception do Print(E.Message) end;\n"
      "  uos_Record(1024, 'x.wav', False);\n"
      "end.");
  EXPECT_EQ(host->Printed, (std::vector<std::string>{"100", "Player index -1 is out of range (0..1023)"}));
  EXPECT_EQ(host->Exception, "ESoundError: Player index 1024 is out of range (0..1023)");
}

}  // namespace
