#pragma once
// Tones of the terminal: a frequency for a time. The call blocks for the tone's duration.
namespace brevola {

class Tone {
public:
    virtual ~Tone() = default;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// The tone in force: the sound card's, unless a test installed another.
Tone& Tones();
// Installs a tone (not owned); nullptr restores the sound card's.
void SetTone(Tone* tone);

} // namespace brevola
