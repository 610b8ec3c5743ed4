// Answers the questions that a real game's master is asked about every new object.

object connect(int port) { return new("/user"); }
string domain_file(string file) { return "Bench"; }
string author_file(string file) { return "bench"; }
string privs_file(string file) { return "none"; }
