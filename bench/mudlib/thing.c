/* Gives each clone four integers to carry, and puts it among the call_outs or heart beats on
   request. */
int weight, value, age, wear;

void tick() {}

void schedule(int delay) { call_out("tick", delay); }
void beat() { set_heart_beat(1); }
