/*
 * Finds a program that can send mail and runs it with a message. FindMailSystem prefers sendmail
 * over the desktop's xdg-email, and SendMail serves each in its own way: sendmail reads the whole
 * MIME message from its standard input, the mail client gets the parts as arguments. RunProgram
 * starts either one and waits for it to end. Results are 0 for success, the program's status when
 * positive and an errno value when negative.
 */
#include "net/mail_system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/user_folders.h"

extern char** environ;

namespace tessaro {
namespace {

bool IsExecutable(const std::string& path) {
  struct stat st {};
  // The test for a regular file is needed because access grants X_OK for folders that may be
  // entered.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Closes a descriptor on every path.
struct Descriptor {
  int fd = -1;
  ~Descriptor() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// Starts `argv` (no shell), with `input` as its standard input when given; waits for it. The exit
// status, or -errno when it could not be started.
int RunProgram(const std::vector<std::string>& args, const MailMessage* input) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the program has
  // started.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // A socket rather than a pipe: a program that quits early gives EPIPE here, not SIGPIPE.
  Descriptor ours, theirs;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return -errno;
    }
    ours.fd = pair[0];
    theirs.fd = pair[1];
    shutdown(ours.fd, SHUT_RD);
    // The copy on standard input stays open in the program, while both socket descriptors close on
    // exec. The program therefore holds no copy of our end and sees the end of input once we close
    // it.
    posix_spawn_file_actions_adddup2(&actions, theirs.fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) return -spawned;
  // With our copy of the program's end closed, send fails once the program has gone, rather than
  // filling a socket nobody reads.
  theirs.Close();

  int writeError = 0;
  if (input) {
    const bool written = WriteMimeMessage(*input, [&](std::string_view piece) {
      while (!piece.empty()) {
        // send may take only part of a piece; the loop goes on with the rest.
        const ssize_t n = send(ours.fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        piece.remove_prefix(static_cast<size_t>(n));
      }
      return true;
    });
    if (!written) writeError = errno ? errno : EIO;
    // Must come before waitpid: the program reads until the end of input, and each side would
    // otherwise wait for the other.
    ours.Close();
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -errno;
  }
  // A program ended by signal 9 gives 137, as in a shell.
  if (!WIFEXITED(status)) return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // The program's own status goes before a write error, which counts only when the program claims
  // success.
  if (WEXITSTATUS(status) != 0) return WEXITSTATUS(status);
  return writeError ? -writeError : 0;
}

std::vector<std::string> MailClientArguments(const std::string& program, const MailMessage& m) {
  std::vector<std::string> args = {program, "--utf8"};
  for (const MailRecipient& r : m.recipients) {
    if (r.recipientClass == kMailCc) args.insert(args.end(), {"--cc", r.address});
  }
  if (m.subject) args.insert(args.end(), {"--subject", *m.subject});
  args.insert(args.end(), {"--body", m.body});
  for (const MailAttachment& a : m.attachments) args.insert(args.end(), {"--attach", a.path});
  for (const MailRecipient& r : m.recipients) {
    // These stand last as bare arguments, so none may look like an option; ResolveMailName refuses
    // a leading "-".
    if (r.recipientClass == kMailTo) args.push_back(r.address);
  }
  return args;
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  for (const std::string& folder : AbsoluteFolderList(std::getenv("PATH"))) {
    const std::string candidate = folder + "/" + name;
    if (IsExecutable(candidate)) return candidate;
  }
  return {};
}

MailSystem FindMailSystem(const std::string& sendmailSetting) {
  std::string sendmail;
  // A setting that names no executable file is not replaced by another sendmail; the search goes
  // on with xdg-email.
  if (!sendmailSetting.empty()) {
    if (IsExecutable(sendmailSetting)) sendmail = sendmailSetting;
  } else {
    sendmail = FindOnPath("sendmail");
    for (const char* fixed : {"/usr/sbin/sendmail", "/usr/lib/sendmail"}) {
      if (sendmail.empty() && IsExecutable(fixed)) sendmail = fixed;
    }
  }
  if (!sendmail.empty()) return {MailSystem::Kind::Sendmail, sendmail};
  if (std::string client = FindOnPath("xdg-email"); !client.empty()) return {MailSystem::Kind::MailClient, client};
  return {};
}

MailSystem& CurrentMailSystem() {
  static MailSystem system;
  return system;
}

int SendMail(const MailSystem& system, const MailMessage& message) {
  switch (system.kind) {
    // "-t" takes the recipients from the To and Cc fields, and "-oi" keeps a line with a single
    // dot from ending the message.
    case MailSystem::Kind::Sendmail: return RunProgram({system.program, "-t", "-oi"}, &message);
    case MailSystem::Kind::MailClient: return RunProgram(MailClientArguments(system.program, message), nullptr);
    case MailSystem::Kind::None: break;
  }
  return -ENOENT;
}

}  // namespace tessaro
