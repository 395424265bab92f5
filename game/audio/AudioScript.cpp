/*
 * Plays level music, song previews and sound effects for the whole game. Level music and previews
 * share one voice, so a new request for either stops what is playing and raises a request number
 * that a late level song is checked against. A preview is armed once its clip is there, and update
 * then starts each excerpt by the audio clock. Effects take the first idle voice in a list that
 * grows when none is free. Clips come through replaceable functions, which fall back to the
 * packaged resources and SongClips.
 */
#include "game/audio/AudioScript.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"
#include "engine/storage/Preferences.h"
#include "game/audio/SongClips.h"
#include "game/core/Consts.h"

namespace arcroll {
namespace {

engine::Ref<AudioScript> s_instance;

// An empty function here means the default source, which is chosen at each call, so a replacement
// takes effect from the next request.
struct Sources {
    AudioScript::SongLoader songLoader;
    AudioScript::SongLookup songLookup;
    AudioScript::EffectLoader effectLoader;
};

// Built on first use, so sources can be set before the audio service exists.
Sources& sources() {
    static Sources s;
    return s;
}

std::shared_ptr<engine::AudioClip> packagedEffect(const std::string& path) {
    return engine::Resources::load<engine::AudioClip>(path);
}

}  // namespace

AudioScript* AudioScript::getAudioScript() {
    if (auto* self = s_instance.get())
        return self;
    engine::GameObject* obj = engine::GameObject::create("Audio");
    engine::dontDestroyOnLoad(obj);
    AudioScript* script = obj->addComponent<AudioScript>();
    // Set here as well as in awake, so a second call finds the instance whether or not awake has
    // run by now.
    s_instance = script;
    return script;
}

void AudioScript::setSongSource(SongLoader loader, SongLookup lookup) {
    sources().songLoader = std::move(loader);
    sources().songLookup = std::move(lookup);
}

void AudioScript::setEffectLoader(EffectLoader loader) {
    sources().effectLoader = std::move(loader);
}

// Each voice sits on its own child object of the service, with play-on-awake off so that it stays
// silent until asked.
engine::AudioSource* AudioScript::addVoice(const char* name, bool loop, float volume) {
    engine::GameObject* child = engine::GameObject::create(name, gameObject());
    auto* source = child->addComponent<engine::AudioSource>();
    source->setLoop(loop);
    source->setMute(false);
    source->setVolume(volume);
    source->setPitch(1.0f);
    source->playOnAwake = false;
    return source;
}

void AudioScript::awake() {
    s_instance = this;
    m_musicVolume = engine::Preferences::getFloat("MusicVolume", 1.0f);
    m_musicPlayer = addVoice("musicPlayer", true, m_musicVolume);
    m_soundVolume = engine::Preferences::getFloat("SoundVolume", 1.0f);
    m_soundPlayer.push_back(addVoice("soundPlayer", false, m_soundVolume));
}

void AudioScript::onDestroy() {
    // Only the registered instance clears the pointer, so the end of another one leaves the
    // service reachable.
    if (s_instance.get() == this)
        s_instance = nullptr;
}

void AudioScript::playSound(const std::string& audioPath, float volume) {
    const std::string path = "Audios/soundeff/" + audioPath;
    const auto& loader = sources().effectLoader;
    std::shared_ptr<engine::AudioClip> clip = loader ? loader(path) : packagedEffect(path);
    if (!clip)
        engine::Log::warning("AudioScript.playSound: no clip " + path);
    // The first idle voice is reused and gets this call's volume, since its last effect may have
    // used another. With three effects still sounding, a fourth call passes them all and adds a
    // voice below.
    for (auto& ref : m_soundPlayer) {
        engine::AudioSource* voice = ref.get();
        if (!voice || voice->isPlaying())
            continue;
        voice->setClip(clip);
        voice->setVolume(volume);
        voice->play();
        return;
    }
    // Every voice is busy: one more, kept for good, so the list is as long as the most effects that ever
    // overlapped.
    engine::AudioSource* voice = addVoice("soundPlayer", false, volume);
    m_soundPlayer.push_back(voice);
    voice->setClip(clip);
    voice->play();
}

void AudioScript::playSound_btn() {
    playSound("tap_btn", 1.0f);
}

void AudioScript::playMusicByDownFile(const std::string& audioPath, bool isLoop,
                                      std::function<void()> loadCallback, ProgressCallback onProgress,
                                      std::function<void()> onFailed) {
    // The old music stops at once, not when the new song arrives, so loading is silent.
    if (auto* music = m_musicPlayer.get(); music && music->isPlaying())
        music->stop();
    // Ends preview mode: update starts no more excerpts, and a preview clip still loading is
    // turned away in armPreview.
    mIsPlayTryAudio = false;
    // If request 1 is still loading when request 2 is made, the clip of 1 finds 2 in musicRequest_
    // and is dropped without running loadCallback or onFailed.
    const int request = ++musicRequest_;
    const SongLoader loader = sources().songLoader ? sources().songLoader : SongLoader(SongClips::load);
    // The load may finish after this component is gone, so the callback holds a Ref and checks it
    // instead of using a bare this.
    engine::Ref<AudioScript> self(this);
    loader(
        Consts::GetSongPath(audioPath),
        [self, isLoop, loadCallback, onFailed, request](std::shared_ptr<engine::AudioClip> clip) {
            AudioScript* me = self.get();
            // A song still downloading when the player asked for other music (a preview, or
            // another level) must not take the music voice over when it finally arrives.
            if (!me || me->musicRequest_ != request)
                return;
            engine::AudioSource* music = me->m_musicPlayer.get();
            // A missing music voice counts as a failed load too, so the caller still gets one of
            // its two callbacks.
            if (!clip || !music) {
                engine::Log::warning("AudioScript.playMusicByDownFile: the song did not load");
                if (onFailed)
                    onFailed();
                return;
            }
            music->setClip(std::move(clip));
            music->play();
            music->setLoop(isLoop);
            // A preview leaves its own fade level on the shared voice, so the stored music volume
            // has to be put back.
            music->setVolume(me->m_musicVolume);
            if (loadCallback)
                loadCallback();
        },
        std::move(onProgress));
}

void AudioScript::TryPlay(int songId, float startTime, float endTime, ProgressCallback onProgress) {
    if (auto* music = m_musicPlayer.get())
        music->stop();
    mIsPlayTryAudio = true;
    mIsStop = false;
    // Keeps update from replaying the previous clip while the new one loads; armPreview sets it
    // again.
    _isCanLoop = false;
    mCurTryPlaySongId = songId;
    // Makes a level song that is still loading out of date, so it cannot cut into the preview.
    ++musicRequest_;
    const std::string path = Consts::GetSongPath(std::to_string(songId));
    const auto& src = sources();
    const SongLookup lookup = src.songLookup ? src.songLookup : SongLookup(SongClips::held);
    // A held clip is armed within this call, and onProgress is then not called at all.
    if (auto held = lookup(path)) {
        armPreview(songId, startTime, endTime, std::move(held));
        return;
    }
    const SongLoader loader = src.songLoader ? src.songLoader : SongLoader(SongClips::load);
    engine::Ref<AudioScript> self(this);
    loader(
        path,
        [self, songId, startTime, endTime](std::shared_ptr<engine::AudioClip> clip) {
            if (AudioScript* me = self.get())
                me->armPreview(songId, startTime, endTime, std::move(clip));
        },
        std::move(onProgress));
}

void AudioScript::armPreview(int songId, float startTime, float endTime,
                             std::shared_ptr<engine::AudioClip> clip) {
    // The player may have moved on to another song, or into a level, while this one loaded.
    if (!mIsPlayTryAudio || mCurTryPlaySongId != songId || !clip)
        return;
    engine::AudioSource* music = m_musicPlayer.get();
    if (!music)
        return;
    music->setClip(std::move(clip));
    music->setLoop(false);
    music->setVolume(m_musicVolume);
    _isCanLoop = true;
    _playStartTime = startTime;
    _playTime = endTime - startTime;
    // Nothing plays yet: excerpts are timed from this moment, and update starts the first one half
    // a second later.
    _playDspTime = engine::AudioSystem::dspTime();
    _loopCnt = 0;
    music->stop();
    // The fade in update begins from silence, so this must come after the music volume set above.
    music->setVolume(0.0f);
    // Sent when the preview is ready, before any of it is heard.
    engine::MessageBus::shared().send("AudioLoadSuccess");
}

bool AudioScript::GetAudioIsLoad(const std::string& songId) const {
    const std::string path = Consts::GetSongPath(songId);
    const SongLookup lookup = sources().songLookup ? sources().songLookup : SongLookup(SongClips::held);
    return lookup(path) != nullptr;
}

void AudioScript::update() {
    // The request is used up even when no preview is on, so it never stops level music and does
    // not linger to hit a later preview.
    if (mIsStop) {
        mIsStop = false;
        if (mIsPlayTryAudio) {
            mIsPlayTryAudio = false;
            _isCanLoop = false;
            stopMusic();
        }
    }
    if (!_isCanLoop || !mIsPlayTryAudio)
        return;
    engine::AudioSource* music = m_musicPlayer.get();
    if (!music)
        return;
    // The preview fades in over a second to full volume, whatever the music volume is.
    if (music->volume() < 1.0f)
        music->setVolume(std::min(1.0f, music->volume() + engine::Time::deltaTime()));
    // With a 10 s excerpt the starts fall 0.5, 10.5 and 20.5 s after arming, as _loopCnt goes 0,
    // 1, 2.
    const float excerpts =
        _playTime * static_cast<float>(_loopCnt);  // single precision, as the timing rule has it
    const double now = engine::AudioSystem::dspTime();
    // Each start is measured from the arming time, not from the previous start, so a late frame
    // does not push back the excerpts after it.
    if (now > _playDspTime + static_cast<double>(excerpts) + 0.5) {
        _loopCnt += 1;
        music->stop();
        music->setTime(_playStartTime);
        music->play();
        // The audio clock ends the excerpt, so it does not run on past its end while waiting for
        // the next update.
        music->setScheduledEndTime(engine::AudioSystem::dspTime() + _playTime);
    }
}

void AudioScript::pauseMusic() {
    if (auto* music = m_musicPlayer.get(); music && music->isPlaying())
        music->pause();
}

void AudioScript::resumeMusic() {
    if (auto* music = m_musicPlayer.get())
        music->play();
}

void AudioScript::stopMusic() {
    if (auto* music = m_musicPlayer.get())
        music->stop();
}

void AudioScript::setMusicVolume(float volume) {
    // Kept in the member as well, because the next level song or preview takes its volume from
    // there.
    m_musicVolume = volume;
    if (auto* music = m_musicPlayer.get())
        music->setVolume(volume);
    engine::Preferences::setFloat("MusicVolume", volume);
}

}  // namespace arcroll
