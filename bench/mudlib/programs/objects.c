// Calls with -> over many clones.

int health = 100;
int strength;

void create(int new_strength) { strength = new_strength; }
int query_strength() { return strength; }
int query_health() { return health; }

// Health starts over at 100, so no fighter ever drops out.
void hurt(int damage) {
    health -= damage;
    if (health <= 0) health = 100;
}

int run(int size) {
    object *fighters = allocate(1000);
    int total;

    // Clones this very program, passing strengths from 1 to 7 to create().
    for (int i = 0; i < 1000; i++) fighters[i] = new(file_name(), i % 7 + 1);
    for (int round = 0; round < 50 * size; round++) {
        // Starting with the last fighter closes the ring: each is hurt by the one before it.
        object attacker = fighters[<1];

        foreach (object fighter in fighters) {
            fighter->hurt(attacker->query_strength());
            total += fighter->query_health();
            attacker = fighter;
        }
    }
    return total;
}
