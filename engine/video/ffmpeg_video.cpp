// The video files over FFmpeg's libraries: a decoding thread feeding a bounded queue, and a VP9 encoder.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/video/video_file.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

// Decodes video files into RGBA pictures with a mono sound track, and encodes pictures and sound
// into WebM. On the way in, the whole sound track is decoded first; then a worker thread converts
// pictures into a short queue, from which the caller takes the one due at a given time. The queue
// and its flags are shared under one mutex, with one condition variable for each direction. On the
// way out everything runs on the calling thread: create, add for each picture, addAudio before
// finish if a sound rate was given, then finish.
std::string averror(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Closes contexts that avformat_open_input opened, file included; output contexts need OutputFreer
// instead. FFmpeg wants the pointer's address so it can null it, and here that is the parameter's
// own copy.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResampleFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplePtr = std::unique_ptr<SwrContext, ResampleFreer>;

// The rate sound tracks are handed out at: the mixer's.
constexpr int kTrackRate = 44100;
// Opus works at 48 kHz; the encoder resamples the game's track to it.
constexpr int kOpusRate = 48000;

// Resamples any input to mono floats at `outRate`; appends to `out`. Null frame flushes.
bool resampleInto(SwrContext* swr, const AVFrame* f, int inRate, int outRate, std::vector<float>& out) {
    // A null frame passes no input to swr_convert, which makes it give up the samples it still
    // holds back.
    const int inSamples = f ? f->nb_samples : 0;
    // Room for the held-back samples plus the new ones at the output rate, rounded up, with 32 to
    // spare. 1024 samples from 48000 to 44100 with no delay need 941, so 973 are reserved.
    const int room = static_cast<int>(av_rescale_rnd(swr_get_delay(swr, inRate) + inSamples, outRate, inRate, AV_ROUND_UP)) + 32;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(room));
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
    const int got = swr_convert(swr, dst, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, inSamples);
    // Cuts the vector back to what was really written; after a failure that is its former length,
    // so earlier samples survive.
    out.resize(at + static_cast<size_t>(got > 0 ? got : 0));
    return got >= 0;
}
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFreer>;

// Once open has started the worker, the demuxer, codec, scaler and scratch buffer belong to that
// thread. The caller's side touches just the queue and the flags, under the mutex, and its own
// shown frame and serial.
class FfmpegDecoder final : public VideoDecoder {
public:
    // Bounds the memory held in decoded pictures: six at 1920 by 1080 in RGBA take about 50 MB.
    static constexpr size_t kQueuedFrames = 6;

    // Fills in the stream facts and the sound track before the worker starts, so both can be read
    // later without a lock. A failure returns before any thread exists.
    bool open(const std::string& path, std::string* error) {
        auto fail = [&](const std::string& why) {
            if (error) *error = path + ": " + why;
            return false;
        };
        AVFormatContext* raw = nullptr;
        if (int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) return fail(averror(rc));
        // Ownership passes here and not earlier, because avformat_open_input frees the context
        // itself when it fails.
        format_.reset(raw);
        if (int rc = avformat_find_stream_info(format_.get(), nullptr); rc < 0) return fail(averror(rc));
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return fail("no video stream that this build can decode");
        AVStream* s = format_->streams[stream_];
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), s->codecpar) < 0) return fail("bad codec parameters");
        codec_->thread_count = 1;
        if (int rc = avcodec_open2(codec_.get(), codec, nullptr); rc < 0) return fail(averror(rc));
        // The limit also keeps later size arithmetic within an int: 8192 by 8192 in RGBA is
        // 268,435,456 bytes.
        if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > 8192 || codec_->height > 8192)
            return fail("the picture size is missing or absurd");
        info_.width = codec_->width;
        info_.height = codec_->height;
        timeBase_ = av_q2d(s->time_base);
        // Subtracted from each timestamp so that the clip begins at zero: with a time base of
        // 1/1000 and a start of 500, a frame stamped 540 is shown at 0.04 s.
        startPts_ = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        // The stream's own length counts in its time base, the container's in microseconds, so
        // each has its own conversion. The stream's is preferred, as the container's covers all
        // its tracks.
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            info_.length = static_cast<double>(s->duration) * timeBase_;
        else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            info_.length = static_cast<double>(format_->duration) / AV_TIME_BASE;
        // Written as a negation so that a length that is not a number fails as well as zero.
        if (!(info_.length > 0)) return fail("the file does not say how long it is");
        const AVRational rate = av_guess_frame_rate(format_.get(), s, nullptr);
        info_.framesPerSecond = rate.den > 0 ? av_q2d(rate) : 0;
        // Stays 0 when the container does not state a count.
        info_.frameCount = s->nb_frames;
        // Must come before the worker starts: it writes audio_ and info_, which are read without
        // the mutex.
        decodeSoundTrack(path);
        worker_ = std::thread([this] { decodeAll(); });
        return true;
    }

    // Reads the whole sound track through a second handle on the file, so the picture thread keeps its
    // own reading position. A track that cannot be decoded leaves the clip silent.
    void decodeSoundTrack(const std::string& path) {
        // Each early return leaves audio_ empty and the rate at 0, which is how a silent clip
        // looks to the caller; open still succeeds.
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return;
        FormatPtr format(raw);
        if (avformat_find_stream_info(format.get(), nullptr) < 0) return;
        const AVCodec* codec = nullptr;
        const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) return;
        CodecPtr ctx(avcodec_alloc_context3(codec));
        if (!ctx || avcodec_parameters_to_context(ctx.get(), format->streams[stream]->codecpar) < 0 ||
            avcodec_open2(ctx.get(), codec, nullptr) < 0 || ctx->sample_rate <= 0)
            return;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* rawSwr = nullptr;
        // Asks for one channel of packed floats, so the resampler also mixes stereo or surround
        // down to mono and converts the sample format.
        if (swr_alloc_set_opts2(&rawSwr, &mono, AV_SAMPLE_FMT_FLT, kTrackRate, &ctx->ch_layout, ctx->sample_fmt,
                                ctx->sample_rate, 0, nullptr) < 0)
            return;
        ResamplePtr swr(rawSwr);
        if (swr_init(swr.get()) < 0) return;
        PacketPtr packet(av_packet_alloc());
        FramePtr frame(av_frame_alloc());
        std::vector<float> track;
        auto drain = [&] {
            // One packet may yield several frames or none, so this reads until the decoder has no
            // more to give for now.
            while (avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
                resampleInto(swr.get(), frame.get(), ctx->sample_rate, kTrackRate, track);
                av_frame_unref(frame.get());
            }
        };
        while (av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream) avcodec_send_packet(ctx.get(), packet.get());
            av_packet_unref(packet.get());
            drain();
            // Tested after each packet, so the track may run slightly past the limit; what was
            // decoded up to then is kept.
            if (track.size() > static_cast<size_t>(kTrackRate) * 600) break;  // ten minutes is no intro
        }
        // Two stages hold samples back, and they are emptied in order: the null packet releases
        // the decoder's last frames into the resampler, then the null frame releases the
        // resampler's own tail.
        avcodec_send_packet(ctx.get(), nullptr);
        drain();
        resampleInto(swr.get(), nullptr, ctx->sample_rate, kTrackRate, track);
        audio_ = std::move(track);
        info_.audioRate = audio_.empty() ? 0 : kTrackRate;
    }

    // The flag is set under the mutex so that the worker cannot check it, miss the change and then
    // sleep through the notification. Joining here, before the members are destroyed, matters
    // because the worker uses them until it returns.
    ~FfmpegDecoder() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        roomFree_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    const VideoFileInfo& info() const override { return info_; }

    // Moves due frames from the queue to shown_ and returns its address, so the picture is
    // replaced when a later call takes a newer one. Null means no frame has come yet. With a wait
    // of 0 it takes what is queued and does not wait for the decoder.
    const DecodedFrame* frameAt(double seconds, int waitMilliseconds) override {
        bool took = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Caught up when a frame past `seconds` is queued (the one before it is the one to show).
            auto caughtUp = [&] { return decodedAll_ || (!queue_.empty() && queue_.back().time > seconds + 1e-6); };
            if (waitMilliseconds > 0 && !caughtUp()) {
                // A fixed point in time, so repeated wake-ups do not lengthen the total wait.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
                while (!caughtUp()) {
                    // Hand frames over as they come so the decoder never stalls on a full queue.
                    while (queue_.size() > 1 && queue_[1].time <= seconds + 1e-6) {
                        shown_ = std::move(queue_.front());
                        queue_.pop_front();
                        took = true;
                    }
                    roomFree_.notify_all();
                    // On a timeout the loop gives up, and the pass below still shows the newest
                    // frame that is due.
                    if (frameReady_.wait_until(lock, deadline) == std::cv_status::timeout) break;
                }
            }
            // Skips to the newest due frame: with 0.00, 0.04 and 0.08 queued and 0.05 asked for,
            // 0.04 is shown and 0.08 stays. The small margin absorbs rounding in the timestamps.
            while (!queue_.empty() && queue_.front().time <= seconds + 1e-6) {
                shown_ = std::move(queue_.front());
                queue_.pop_front();
                took = true;
            }
            // Both conditions are needed: an empty queue alone may just mean a slow decoder, and a
            // finished decoder may still have frames waiting for their time.
            if (queue_.empty() && decodedAll_) handedOutAll_ = true;
        }
        if (took) {
            roomFree_.notify_all();
            // Rises by one per call that changed the picture, however many frames were skipped, so
            // a caller can compare it to see whether to upload again.
            ++serial_;
        }
        return serial_ > 0 ? &shown_ : nullptr;
    }

    uint64_t frameSerial() const override { return serial_; }
    const std::vector<float>& audioTrack() const override { return audio_; }
    bool finished() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return handedOutAll_;
    }

private:
    // Runs on the worker thread: packets in, RGBA frames out, waiting while the queue is full.
    void decodeAll() {
        PacketPtr packet(av_packet_alloc());
        FramePtr frame(av_frame_alloc());
        bool draining = false;
        while (packet && frame) {
            int rc = 0;
            // After the end of the file nothing more is read or sent; the remaining turns just
            // collect the frames the decoder still holds.
            if (!draining) {
                rc = av_read_frame(format_.get(), packet.get());
                if (rc < 0) {
                    draining = true;
                    // The null packet switches the decoder to draining. Without it the last
                    // frames, held back for reordering, would be lost.
                    avcodec_send_packet(codec_.get(), nullptr);
                } else {
                    if (packet->stream_index == stream_) avcodec_send_packet(codec_.get(), packet.get());
                    av_packet_unref(packet.get());
                }
            }
            while ((rc = avcodec_receive_frame(codec_.get(), frame.get())) == 0) {
                // False means the decoder object is being destroyed, so the thread leaves at once
                // without announcing an end.
                if (!push(convert(*frame))) return;
                av_frame_unref(frame.get());
            }
            // Before the end of the file, a decoder asking for more input, or failing on one
            // packet, leads on to the next packet. While draining, any failure other than that
            // request ends the loop.
            if (rc == AVERROR_EOF || (draining && rc != AVERROR(EAGAIN))) break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock and then announced, so a frameAt that is waiting wakes now and
            // not at its deadline.
            decodedAll_ = true;
        }
        frameReady_.notify_all();
    }

    DecodedFrame convert(const AVFrame& f) {
        DecodedFrame out;
        // The best-effort timestamp comes first because FFmpeg fills it in for files whose own
        // frame times are missing or out of order. A frame with neither is given time 0.
        const int64_t pts = f.best_effort_timestamp != AV_NOPTS_VALUE ? f.best_effort_timestamp : f.pts;
        out.time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - startPts_) * timeBase_ : 0;
        out.picture = PixelImage(info_.width, info_.height);
        // Hands the old context over and takes back the same one, or a new one if the source size
        // or format changed. The output size stays the one open reported, even if the stream
        // changes size midway.
        scale_.reset(sws_getCachedContext(scale_.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                          info_.width, info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr));
        if (!scale_) return out;
        // swscale writes whole SIMD blocks: it gets an aligned scratch picture with room to spare, and
        // the rows are copied out from there.
        const int row = info_.width * 4;
        // Rounds the row up to a multiple of 64 bytes: a width of 100 gives 400 bytes of pixels
        // and a stride of 448. Copying row by row then drops the padding.
        const int stride = (row + 63) / 64 * 64;
        scratch_.resize(static_cast<size_t>(stride) * static_cast<size_t>(info_.height) + 256);
        uint8_t* dst[4] = {scratch_.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        sws_scale(scale_.get(), f.data, f.linesize, 0, f.height, dst, dstStride);
        for (int y = 0; y < info_.height; ++y)
            std::copy_n(scratch_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride), row, out.picture.at(0, y));
        return out;
    }

    // Blocks the worker while the queue is full, which is what holds decoding to the pace of the
    // caller. Returns false, dropping the frame, once the destructor has asked for a stop.
    bool push(DecodedFrame frame) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The stop flag is part of the condition so that a worker stuck on a full queue can
            // still be joined.
            roomFree_.wait(lock, [this] { return stop_ || queue_.size() < kQueuedFrames; });
            if (stop_) return false;
            queue_.push_back(std::move(frame));
        }
        frameReady_.notify_all();
        return true;
    }

    FormatPtr format_;
    CodecPtr codec_;
    ScalePtr scale_;
    std::vector<uint8_t> scratch_;  // worker thread only
    int stream_ = -1;
    double timeBase_ = 0;
    int64_t startPts_ = 0;
    VideoFileInfo info_;
    std::vector<float> audio_;  // set before the worker starts
    std::thread worker_;
    mutable std::mutex mutex_;
    // The first wakes the worker when frames leave the queue, the second wakes frameAt when one
    // arrives or decoding ends.
    std::condition_variable roomFree_, frameReady_;
    std::deque<DecodedFrame> queue_;
    // Guarded by mutex_. The worker sets decodedAll_ when it has nothing more to queue; frameAt
    // sets handedOutAll_ when the queue has run empty as well.
    bool stop_ = false, decodedAll_ = false, handedOutAll_ = false;
    DecodedFrame shown_;     // main thread only
    uint64_t serial_ = 0;    // main thread only
};

// Owns one output file with a VP9 stream and, if asked for, an Opus stream. Both encoders feed the
// same muxer, which interleaves their packets by time. A file is complete after finish succeeds;
// destroying the object earlier closes it without a trailer.
class FfmpegEncoder final : public VideoEncoder {
public:
    bool create(const std::string& path, int width, int height, int fps, std::string* error, int audioRate) {
        auto fail = [&](const std::string& why) {
            if (error) *error = path + ": " + why;
            return false;
        };
        // The encoder's 4:2:0 format stores colour at half the width and half the height, hence
        // the even sizes.
        if (width <= 0 || height <= 0 || width % 2 || height % 2) return fail("width and height must be even and positive");
        if (fps <= 0 || fps > 240) return fail("frames per second must be 1 to 240");
        path_ = path;
        AVFormatContext* raw = nullptr;
        if (int rc = avformat_alloc_output_context2(&raw, nullptr, "webm", path.c_str()); rc < 0 || !raw)
            return fail(averror(rc));
        format_.reset(raw);
        const AVCodec* codec = avcodec_find_encoder_by_name("libvpx-vp9");
        if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_VP9);
        if (!codec) return fail("this FFmpeg has no VP9 encoder");
        codec_.reset(avcodec_alloc_context3(codec));
        codec_->width = width;
        codec_->height = height;
        // One tick is one frame, so a picture's timestamp is simply its number: at 30 frames per
        // second, picture 45 stands at 1.5 s.
        codec_->time_base = AVRational{1, fps};
        codec_->framerate = AVRational{fps, 1};
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        // Puts key frames at most two seconds apart, which limits how far back a seek has to start
        // decoding.
        codec_->gop_size = fps * 2;
        codec_->thread_count = 4;
        // With libvpx, a bit rate of zero together with the crf value below selects constant
        // quality; a nonzero rate would act as a cap.
        codec_->bit_rate = 0;
        av_opt_set(codec_->priv_data, "crf", "34", 0);
        av_opt_set(codec_->priv_data, "deadline", "good", 0);
        av_opt_set(codec_->priv_data, "cpu-used", "4", 0);
        av_opt_set(codec_->priv_data, "row-mt", "1", 0);
        // Some containers keep codec headers in the file header and not in the packets. The
        // encoder has to know before it is opened.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int rc = avcodec_open2(codec_.get(), codec, nullptr); rc < 0) return fail(averror(rc));
        stream_ = avformat_new_stream(format_.get(), nullptr);
        if (!stream_) return fail("cannot add a stream");
        // Copied after the encoder is opened, since opening fills in the header data that the
        // muxer needs.
        avcodec_parameters_from_context(stream_->codecpar, codec_.get());
        stream_->time_base = codec_->time_base;
        // The sound stream has to exist before the header is written, as the header lists the
        // streams. That is why the rate is asked for here and not in addAudio.
        if (audioRate > 0 && !openAudio(audioRate, error)) return false;
        if (int rc = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) return fail(averror(rc));
        // Set as soon as the file is open, so the destructor closes it if a later step fails.
        opened_ = true;
        if (int rc = avformat_write_header(format_.get(), nullptr); rc < 0) return fail(averror(rc));
        frame_.reset(av_frame_alloc());
        frame_->format = AV_PIX_FMT_YUV420P;
        frame_->width = width;
        frame_->height = height;
        // The buffer's size follows from the format, width and height, so those are set first.
        if (av_frame_get_buffer(frame_.get(), 0) < 0) return fail("out of memory");
        packet_.reset(av_packet_alloc());
        scale_.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                    nullptr, nullptr, nullptr));
        return scale_ != nullptr || fail("no colour conversion");
    }

    ~FfmpegEncoder() override {
        // Runs before the members are destroyed, while format_ still holds the file handle;
        // freeing the context alone would not close it.
        if (opened_) avio_closep(&format_->pb);
    }

    bool add(const PixelImage& picture, std::string* error) override {
        // The scaler was made for one size and would read past the end of a smaller picture.
        if (picture.width != codec_->width || picture.height != codec_->height) {
            if (error) *error = path_ + ": a frame of another size than the video";
            return false;
        }
        // The encoder may still hold a reference to the last picture's buffer. This gives the
        // frame a buffer of its own in that case, so writing the new picture does not alter the
        // queued one.
        if (av_frame_make_writable(frame_.get()) < 0) return failWith("frame buffer", error);
        const uint8_t* src[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
        const int srcStride[4] = {picture.width * 4, 0, 0, 0};
        sws_scale(scale_.get(), src, srcStride, 0, picture.height, frame_->data, frame_->linesize);
        frame_->pts = next_++;
        return send(frame_.get(), error);
    }

    bool addAudio(const std::vector<float>& mono, std::string* error) override {
        if (!audioCodec_) return failWith("the video was made without a sound track", error);
        if (audioDone_) return failWith("the sound track was given already", error);
        // Set before the work starts, so a failed attempt also counts. A second track could not
        // follow anyway, because the encoder is drained at the end.
        audioDone_ = true;
        // Resample the whole track to Opus's rate, then encode it in the codec's frame size.
        FramePtr in(av_frame_alloc());
        // The frame borrows the caller's samples without copying. It has no buffer reference, so
        // freeing it leaves the vector alone.
        in->nb_samples = static_cast<int>(mono.size());
        in->extended_data = in->data;
        in->data[0] = reinterpret_cast<uint8_t*>(const_cast<float*>(mono.data()));
        std::vector<float> resampled;
        // The second call flushes the resampler; without it the last few samples of the track
        // would be missing.
        if (!resampleInto(resample_.get(), in.get(), audioInRate_, kOpusRate, resampled) ||
            !resampleInto(resample_.get(), nullptr, audioInRate_, kOpusRate, resampled))
            return failWith("the sound track could not be resampled", error);
        in->data[0] = nullptr;
        const int frameSize = audioCodec_->frame_size > 0 ? audioCodec_->frame_size : 960;
        FramePtr frame(av_frame_alloc());
        frame->format = AV_SAMPLE_FMT_FLT;
        frame->nb_samples = frameSize;
        frame->sample_rate = kOpusRate;
        av_channel_layout_copy(&frame->ch_layout, &audioCodec_->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0) return failWith("out of memory", error);
        // The last block is filled up with silence: 2000 samples in blocks of 960 start at 0, 960
        // and 1920, the last with 80 real samples and 880 zeros. An empty track sends no block.
        for (size_t at = 0; at < resampled.size(); at += static_cast<size_t>(frameSize)) {
            if (av_frame_make_writable(frame.get()) < 0) return failWith("frame buffer", error);
            float* dst = reinterpret_cast<float*>(frame->data[0]);
            for (int i = 0; i < frameSize; ++i) {
                const size_t k = at + static_cast<size_t>(i);
                dst[i] = k < resampled.size() ? resampled[k] : 0.0f;
            }
            // The sound time base is 1/48000, so the sample position is the timestamp: 48000 is
            // one second.
            frame->pts = static_cast<int64_t>(at);
            if (!sendAudio(frame.get(), error)) return false;
        }
        return sendAudio(nullptr, error);
    }

    // The order matters: the encoder's held-back packets go out first, then the trailer that
    // completes the file, then the close. Clearing opened_ keeps the destructor from closing it
    // again.
    bool finish(std::string* error) override {
        if (!send(nullptr, error)) return false;
        if (int rc = av_write_trailer(format_.get()); rc < 0) return failWith(averror(rc), error);
        avio_closep(&format_->pb);
        opened_ = false;
        return true;
    }

private:
    bool openAudio(int rate, std::string* error) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libopus");
        if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_OPUS);
        if (!codec) return failWith("this FFmpeg has no Opus encoder", error);
        audioCodec_.reset(avcodec_alloc_context3(codec));
        audioCodec_->sample_rate = kOpusRate;
        audioCodec_->sample_fmt = AV_SAMPLE_FMT_FLT;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&audioCodec_->ch_layout, &mono);
        audioCodec_->bit_rate = 64000;
        audioCodec_->time_base = AVRational{1, kOpusRate};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) audioCodec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int rc = avcodec_open2(audioCodec_.get(), codec, nullptr); rc < 0) return failWith(averror(rc), error);
        audioStream_ = avformat_new_stream(format_.get(), nullptr);
        if (!audioStream_) return failWith("cannot add a sound stream", error);
        avcodec_parameters_from_context(audioStream_->codecpar, audioCodec_.get());
        audioStream_->time_base = audioCodec_->time_base;
        SwrContext* raw = nullptr;
        // Mono floats on both sides, so just the rate changes. Until resample_ takes over, the raw
        // context has to be freed by hand on failure.
        if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, kOpusRate, &mono, AV_SAMPLE_FMT_FLT, rate, 0, nullptr) < 0 ||
            swr_init(raw) < 0) {
            swr_free(&raw);
            return failWith("no resampler for the sound track", error);
        }
        resample_.reset(raw);
        audioInRate_ = rate;
        audioPacket_.reset(av_packet_alloc());
        return true;
    }

    // Sends one block and writes whatever packets come out, which may be none. A null frame drains
    // the encoder, after which it accepts no more sound.
    bool sendAudio(AVFrame* frame, std::string* error) {
        if (int rc = avcodec_send_frame(audioCodec_.get(), frame); rc < 0) return failWith(averror(rc), error);
        int rc = 0;
        while ((rc = avcodec_receive_packet(audioCodec_.get(), audioPacket_.get())) == 0) {
            av_packet_rescale_ts(audioPacket_.get(), audioCodec_->time_base, audioStream_->time_base);
            audioPacket_->stream_index = audioStream_->index;
            // The muxer takes over the packet's data and leaves the packet blank, so it can be
            // reused without an unref.
            if (int w = av_interleaved_write_frame(format_.get(), audioPacket_.get()); w < 0) return failWith(averror(w), error);
        }
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || failWith(averror(rc), error);
    }

    // Returns false in each case, so a caller can set the message and return in one statement.
    bool failWith(const std::string& why, std::string* error) {
        if (error) *error = path_ + ": " + why;
        return false;
    }
    bool send(AVFrame* frame, std::string* error) {
        if (int rc = avcodec_send_frame(codec_.get(), frame); rc < 0) return failWith(averror(rc), error);
        int rc = 0;
        while ((rc = avcodec_receive_packet(codec_.get(), packet_.get())) == 0) {
            if (packet_->duration == 0) packet_->duration = 1;  // one frame, so the file's length counts the last one
            // Writing the header may change the stream's time base; WebM counts in milliseconds.
            // At 30 frames per second, picture 3 becomes 100.
            av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (int w = av_interleaved_write_frame(format_.get(), packet_.get()); w < 0) return failWith(averror(w), error);
        }
        // A request for more input and the end of draining are both normal ways out of the loop;
        // any other code is reported as an error.
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || failWith(averror(rc), error);
    }

    // Frees an output context without closing its file, which is left to finish or the destructor.
    struct OutputFreer {
        void operator()(AVFormatContext* f) const { avformat_free_context(f); }
    };
    std::string path_;
    std::unique_ptr<AVFormatContext, OutputFreer> format_;
    CodecPtr codec_;
    // Points into format_, which owns the stream.
    AVStream* stream_ = nullptr;
    FramePtr frame_;
    PacketPtr packet_;
    ScalePtr scale_;
    int64_t next_ = 0;
    bool opened_ = false;
    CodecPtr audioCodec_;
    AVStream* audioStream_ = nullptr;
    PacketPtr audioPacket_;
    ResamplePtr resample_;
    int audioInRate_ = 0;
    bool audioDone_ = false;
};

}  // namespace

// The log level is global to FFmpeg, so this affects its other users in the process too. On
// failure the result is null and the reason is in `error`, if one was given.
std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string* error) {
    av_log_set_level(AV_LOG_ERROR);
    auto d = std::make_unique<FfmpegDecoder>();
    if (!d->open(path, error)) return nullptr;
    return d;
}

// A sound rate of 0 or less makes a silent video, and addAudio then fails. On failure the
// half-made encoder is destroyed here, which closes the file if it was opened.
std::unique_ptr<VideoEncoder> VideoEncoder::create(const std::string& path, int width, int height, int framesPerSecond,
                                                   std::string* error, int audioRate) {
    av_log_set_level(AV_LOG_ERROR);
    auto e = std::make_unique<FfmpegEncoder>();
    if (!e->create(path, width, height, framesPerSecond, error, audioRate)) return nullptr;
    return e;
}

}  // namespace engine
